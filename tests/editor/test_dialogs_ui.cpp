// The Properties dialog and the Map Source view: controls, OK and Cancel,
// browse buttons, the estimate.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

#include "canvas.h"
#include "editor_settings.h"
#include "game_picture_list.h"
#include "map_document.h"
#include "map_file.h"
#include "properties_dialog.h"
#include "source_view.h"
#include "ui_style.h"
#include "ui_test_support.h"

namespace {

// Samples the centre pixel of cell (x, y) on the canvas picture, which these tests treat as 16
// pixels per cell, and masks off alpha so only RGB is compared; cell (12, 2) reads pixel (200,
// 40).
QRgb MarkerAt(const Form1& canvas, int x, int y) { return canvas.picture().pixel(x * 16 + 8, y * 16 + 8) & 0xFFFFFF; }

// Collects the value label texts in Label2 order, so one QCOMPARE checks all six shown values at
// once.
QStringList ValueLabels(const Form2& d) {
    QStringList out;
    for (QLabel* l : d.Label2) out << l->text();
    return out;
}

}  // namespace

// Runs each private slot against the global mapDoc and a new canvas; init rebuilds both before
// every slot so no test sees another's edits, and cleanup destroys the canvas before the fake
// prompts, the reverse of their creation.
class DialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedFakePrompts> prompts;
    std::unique_ptr<Form1> canvas;

private slots:
    void init() {
        mapDoc = MapDocument{};
        prompts = std::make_unique<ScopedFakePrompts>();
        canvas = std::make_unique<Form1>();
    }
    void cleanup() {
        canvas.reset();
        prompts.reset();
    }

    // The start-up document seeds the dialog: the six labels read 16, 12, 10, 6, 0, 0, and every
    // bar moves one unit per arrow or page step; the labels show bar values directly, except the
    // time limit, which is shown times 15.
    void propertiesOpenOnTheStartUpDocument() {
        Form2 d(canvas.get());
        QCOMPARE(d.windowTitle(), QStringLiteral(" Properties"));
        QCOMPARE(ValueLabels(d), QStringList({"16", "12", "10", "6", "0", "0"}));
        QVERIFY(d.Check1->isChecked());
        QCOMPARE(d.Text1->text(), QStringLiteral("Untitled"));
        QCOMPARE(d.Text2->text(), QStringLiteral("t_moon"));
        QCOMPARE(d.Text3->text(), QStringLiteral("b_stars"));
        QCOMPARE(d.Text4->text(), QStringLiteral("e_star"));
        // Minimum and maximum of each bar in HScroll1 order; the last range, 0 to 80, is the time
        // limit, whose top end shows as 80 × 15 = 1200.
        const int ranges[6][2] = {{10, 100}, {10, 100}, {-20, 20}, {0, 10}, {0, 255}, {0, 80}};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(d.HScroll1[i]->minimum(), ranges[i][0]);
            QCOMPARE(d.HScroll1[i]->maximum(), ranges[i][1]);
            QCOMPARE(d.HScroll1[i]->singleStep(), 1);
            QCOMPARE(d.HScroll1[i]->pageStep(), 1);
        }
    }

    // Pins the exact pixel geometry of the frames and buttons, the captions and the 8.25 point
    // font, so any layout change shows up here.
    void propertiesLayoutIsInTwips() {
        Form2 d(canvas.get());
        QCOMPARE(d.size(), QSize(521, 241));
        QCOMPARE(d.Frame1->geometry(), QRect(8, 8, 249, 105));
        QCOMPARE(d.Frame4->geometry(), QRect(8, 120, 249, 113));
        QCOMPARE(d.Frame2->geometry(), QRect(264, 8, 249, 81));
        QCOMPARE(d.Frame3->geometry(), QRect(264, 96, 249, 105));
        QCOMPARE(d.Frame3->title(), QStringLiteral("Miscellaneous"));
        // The time-limit bar is a child of Frame3, so its top-left (96, 72) is measured inside
        // that frame, not the dialog.
        QCOMPARE(d.HScroll1[Form2::kTimeLimit]->parentWidget(), d.Frame3);
        QCOMPARE(d.HScroll1[Form2::kTimeLimit]->geometry().topLeft(), QPoint(96, 72));
        QCOMPARE(d.Label2[Form2::kTimeLimit]->geometry(), QRect(200, 72, 33, 17));
        // Command4 is the tile-set browse button, as the browse tests show; Command1 is Cancel and
        // Command2 is OK.
        QCOMPARE(d.Command4->geometry(), QRect(208, 48, 25, 17));
        QCOMPARE(d.Command1->geometry(), QRect(376, 208, 65, 25));
        QCOMPARE(d.Command2->geometry(), QRect(448, 208, 65, 25));
        QCOMPARE(d.Label1[9]->text(), QStringLiteral("Time Limit:"));
        QCOMPARE(d.Check1->text(), QStringLiteral("Move enemies while off screen."));
        // Neither button is default or auto-default, which keeps QDialog from binding Return to
        // either of them.
        QVERIFY(!d.Command1->isDefault() && !d.Command2->isDefault());
        QVERIFY(!d.Command1->autoDefault() && !d.Command2->autoDefault());
        QCOMPARE(d.font().pointSizeF(), 8.25);
    }

    // Worked numbers: one single step moves the time-limit bar from 0 to 1, shown as 1 × 15 = 15;
    // jumping to the maximum 80 shows 1200, and gravity at its minimum shows -20.
    void scrollChangesShowAtOnceAndTimeLimitIsTimes15() {
        Form2 d(canvas.get());
        d.HScroll1[Form2::kTimeLimit]->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(d.Label2[Form2::kTimeLimit]->text(), QStringLiteral("15"));
        d.HScroll1[Form2::kTimeLimit]->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(d.Label2[Form2::kTimeLimit]->text(), QStringLiteral("1200"));
        d.HScroll1[Form2::kGravity]->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(d.Label2[Form2::kGravity]->text(), QStringLiteral("-20"));
        QCOMPARE(mapDoc.mapTimeLimit, int16_t(0));  // nothing changes before OK
        // Only on OK are the bar values copied into the document, the time limit already
        // multiplied back to 1200.
        d.Command2->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(mapDoc.mapTimeLimit, int16_t(1200));
        QCOMPARE(mapDoc.mapGravity, int16_t(-20));
        // The save text writes gravity -20 as -0.0200 on its own CRLF-ended line, and the time
        // limit 1200 begins the line "1200 0".
        QVERIFY(BuildSaveText().find("\r\n-0.0200\r\n") != std::string::npos);
        QVERIFY(BuildSaveText().find("\r\n1200 0\r\n") != std::string::npos);
    }

    // A loaded time limit that is not a multiple of 15 lands on bar step 1, so the label shows 15
    // and OK writes 15 back, not the original 20: the value passes through the bar even when
    // nobody touches it.
    void loadedTimeLimit20ShowsAndBecomes15() {
        mapDoc.mapTimeLimit = 20;
        Form2 d(canvas.get());
        QCOMPARE(d.Label2[Form2::kTimeLimit]->text(), QStringLiteral("15"));
        d.Command2->click();
        QCOMPARE(mapDoc.mapTimeLimit, int16_t(15));
    }

    // Values outside the bar ranges are shown at the nearest end: width 5 as 10, gravity 30 as 20,
    // darkness 300 as 255, time limit 2000 as 1200; height 100 already is the maximum. Only 1
    // ticks the off-screen box, so 2 leaves it clear and OK writes 0.
    void outOfRangeValuesAreShownAndReturnedClamped() {
        mapDoc.mapWidth = 5;
        mapDoc.mapHeight = 100;
        mapDoc.mapGravity = 30;
        mapDoc.mapDarkness = 300;
        mapDoc.mapTimeLimit = 2000;
        mapDoc.mapMoveOffScreen = 2;
        Form2 d(canvas.get());
        QCOMPARE(ValueLabels(d), QStringList({"10", "100", "20", "6", "255", "1200"}));
        QVERIFY(!d.Check1->isChecked());
        d.Command2->click();
        QCOMPARE(mapDoc.mapWidth, int16_t(10));
        QCOMPARE(mapDoc.mapGravity, int16_t(20));
        QCOMPARE(mapDoc.mapDarkness, int16_t(255));
        QCOMPARE(mapDoc.mapTimeLimit, int16_t(1200));
        QCOMPARE(mapDoc.mapMoveOffScreen, int16_t(0));
    }

    // Every control is copied on OK and the canvas is redrawn from the document, so the code 5
    // placed before the dialog opened appears only afterwards.
    void okCopiesEveryFieldAndRedrawsTheCanvas() {
        mapDoc.mapTiles[0][0] = 5;  // not drawn yet
        Form2 d(canvas.get());
        d.HScroll1[Form2::kWidth]->setValue(40);
        d.HScroll1[Form2::kHeight]->setValue(30);
        d.HScroll1[Form2::kRotation]->setValue(10);
        d.HScroll1[Form2::kDarkness]->setValue(128);
        d.Check1->setChecked(false);
        d.Text1->setText(QStringLiteral("The_Pit"));
        d.Text2->setText(QStringLiteral("t_cave"));
        d.Text3->setText(QStringLiteral("b_cave"));
        d.Text4->setText(QStringLiteral("e_rock"));
        d.Command2->click();
        QCOMPARE(mapDoc.mapWidth, int16_t(40));
        QCOMPARE(mapDoc.mapHeight, int16_t(30));
        QCOMPARE(mapDoc.mapEnemyRotation, int16_t(10));
        QCOMPARE(mapDoc.mapDarkness, int16_t(128));
        QCOMPARE(mapDoc.mapMoveOffScreen, int16_t(0));
        QCOMPARE(mapDoc.mapTitle, std::string("The_Pit"));
        QCOMPARE(mapDoc.mapTileset, std::string("t_cave"));
        QCOMPARE(mapDoc.mapBackground, std::string("b_cave"));
        QCOMPARE(mapDoc.mapEnemyImage, std::string("e_rock"));
        // Code 5's marker colour at cell (0, 0) can only be there because OK redrew the canvas.
        QCOMPARE(MarkerAt(*canvas, 0, 0), QRgb(0xFF0000));
        QCOMPARE(canvas->picture().pixel(640, 480) & 0xFFFFFF, QRgb(0x404040));  // corner of 40 x 30
    }

    // Each case puts one bad name into one line edit, also changes the width, and clicks OK: the
    // dialog must stay open with result 0, the width must still be 16 so nothing was copied
    // partway, and exactly one warning must name the field and mention one word. A valid name then
    // lets the same dialog accept and copy width 20.
    void okRefusesNamesTheGameWouldSplitAndSaysWhy() {
        struct Case {
            // Member pointer choosing which of Text1 to Text4 the case edits, applied as d.*edit.
            QLineEdit* Form2::*edit;
            QString text;
            QString said;
        };
        // Leading and trailing blanks and a tab are refused like an inner space; an empty tile set
        // gets its own message.
        const Case cases[] = {
            {&Form2::Text1, QStringLiteral("The Pit"), QStringLiteral("The title \"The Pit\" holds a blank.")},
            {&Form2::Text1, QStringLiteral("  Pit  "), QStringLiteral("The title \"  Pit  \" holds a blank.")},
            {&Form2::Text2, QString(), QStringLiteral("The tile set is empty.")},
            {&Form2::Text3, QStringLiteral("b\tcave"), QStringLiteral("The background \"b\tcave\" holds a blank.")},
            {&Form2::Text4, QStringLiteral("e rock"), QStringLiteral("The enemy image \"e rock\" holds a blank.")},
        };
        for (const Case& c : cases) {
            // A new document and cleared notes for every case, since the note count is compared
            // exactly.
            mapDoc = MapDocument{};
            prompts->notes.clear();
            Form2 d(canvas.get());
            // Shown so that isVisible after OK tells whether the refusal kept the dialog open.
            d.show();
            (d.*c.edit)->setText(c.text);
            d.HScroll1[Form2::kWidth]->setValue(20);
            d.Command2->click();
            QVERIFY(d.isVisible());  // still open, so the user can correct it
            QCOMPARE(d.result(), 0);
            QCOMPARE(mapDoc.mapWidth, int16_t(16));
            QCOMPARE(prompts->notes.size(), 1);
            QCOMPARE(prompts->notes[0].icon, QMessageBox::Warning);
            QVERIFY2(prompts->notes[0].text.startsWith(c.said), qPrintable(prompts->notes[0].text));
            QVERIFY(prompts->notes[0].text.contains(QStringLiteral("one word")));
            (d.*c.edit)->setText(QStringLiteral("Fine_Name"));
            d.Command2->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(mapDoc.mapWidth, int16_t(20));
        }
    }

    // Runs once with the Cancel button and once with Escape; both must reject, hide the dialog and
    // leave the document fields and the canvas picture exactly as before.
    void cancelAndEscapeLeaveDocumentAndCanvasUntouched() {
        for (bool escape : {false, true}) {
            mapDoc = MapDocument{};
            // Written after the canvas was last drawn, so any redraw caused by Cancel would change
            // the picture compared at the end.
            mapDoc.mapTiles[1][1] = 9;  // would appear if the canvas were redrawn
            const QImage before = canvas->picture();
            Form2 d(canvas.get());
            d.show();
            d.HScroll1[Form2::kWidth]->setValue(10);
            d.Text1->setText(QStringLiteral("Changed"));
            d.Check1->setChecked(false);
            if (escape)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.Command1->click();
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QVERIFY(!d.isVisible());
            QCOMPARE(mapDoc.mapWidth, int16_t(16));
            QCOMPARE(mapDoc.mapTitle, std::string("Untitled"));
            QCOMPARE(mapDoc.mapMoveOffScreen, int16_t(1));
            QVERIFY(canvas->picture() == before);
        }
    }

    // Narrowing to 10 and widening back to 16: column 12 must be blank at width 10 and show code
    // 4's marker again at 16, so shrinking hides cells without clearing them in mapTiles.
    void shrinkingAndGrowingBringsColumnsBack() {
        mapDoc.mapTiles[12][2] = 4;
        for (int width : {10, 16}) {
            Form2 d(canvas.get());
            d.HScroll1[Form2::kWidth]->setValue(width);
            d.Command2->click();
            QCOMPARE(MarkerAt(*canvas, 12, 2), width == 10 ? QRgb(0) : QRgb(0x00FF00));
            // Just past the right edge, at x = width × 16 + 8 (168 at width 10, 264 at 16), no
            // grid line is drawn on the top row.
            QCOMPARE(canvas->picture().pixel(width * 16 + 8, 0) & 0xFFFFFF, QRgb(0));  // no grid beyond
        }
        QCOMPARE(mapDoc.mapTiles[12][2], int16_t(4));
    }

    // Each browse button keeps the chosen file's name up to its first dot: "cave.rock.png" gives
    // "cave", a backslash path still gives "b_dark", a name with no dot is kept whole, and
    // ".hidden.png" gives an empty name.
    void browseKeepsTheNameBeforeTheFirstDot() {
        struct Case {
            QString chosen;
            QString expected;
        };
        const Case cases[] = {
            {QStringLiteral("/home/pilot/art/cave.rock.png"), QStringLiteral("cave")},
            {QStringLiteral("/opt/t_moon.png"), QStringLiteral("t_moon")},
            {QStringLiteral("C:\\maps\\tiles\\b_dark.png"), QStringLiteral("b_dark")},
            {QStringLiteral("/data/README"), QStringLiteral("README")},  // no dot: the whole name
            {QStringLiteral("/data/.hidden.png"), QString()},
        };
        for (const Case& c : cases) {
            Form2 d(canvas.get());
            // One queued answer per button, used in click order Command4, Command5, Command3,
            // which fill Text2, Text3 and Text4.
            prompts->files = {c.chosen, c.chosen, c.chosen};
            d.Command4->click();
            d.Command5->click();
            d.Command3->click();
            QCOMPARE(d.Text2->text(), c.expected);
            QCOMPARE(d.Text3->text(), c.expected);
            QCOMPARE(d.Text4->text(), c.expected);
            QCOMPARE(mapDoc.mapTileset, std::string("t_moon"));  // only OK changes the document
        }
        // The last request shows how a browse button asks for a file: kind 1, which the
        // real-dialog test shows opens an existing file, titled Load, one all-files filter,
        // starting in the program folder, with no default name or extension.
        const FileDialogRequest& r = prompts->fileRequests.last();
        QCOMPARE(r.kind, 1);
        QCOMPARE(r.title, QStringLiteral("Load"));
        QCOMPARE(r.defaultName, QString());
        QCOMPARE(r.filters.size(), 1);
        QCOMPARE(r.filters[0].caption, QStringLiteral("All Files (*.*)"));
        QCOMPARE(r.filters[0].pattern, QStringLiteral("*.*"));
        QCOMPARE(r.initialFolder, ProgramFolder());
        QCOMPARE(r.defaultExtension, QString());
    }

    // With a game folder, the browse buttons list its pictures of their kind
    // with previews, and a name that names no picture is flagged.
    void browseListsTheGamePicturesAndFlagsAMissingName() {
        // Builds a throwaway game folder with tile, backdrop and enemy pictures, plus a copy whose
        // name holds a dot and a text file, neither of which may appear in the list.
        QTemporaryDir game;
        // Creates the picture's folder first, since QImage::save does not create missing folders,
        // then saves a solid image of the given size.
        auto picture = [&](const QString& rel, int w, int h) {
            QDir(game.path()).mkpath(QFileInfo(game.filePath(rel)).path());
            QImage img(w, h, QImage::Format_ARGB32);
            img.fill(Qt::darkCyan);
            QVERIFY(img.save(game.filePath(rel)));
        };
        picture(QStringLiteral("data/tiles/t_moon.png"), 320, 32);
        picture(QStringLiteral("data/tiles/t_ice.png"), 320, 32);
        picture(QStringLiteral("data/tiles/t_old.copy.png"), 320, 32);  // a map cannot name it
        picture(QStringLiteral("data/backgrounds/b_stars.png"), 480, 272);
        picture(QStringLiteral("data/sprites/enemies/e_star.png"), 32, 32);
        QFile notes(game.filePath(QStringLiteral("data/tiles/notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture");
        notes.close();
        // Naming the game folder in the settings switches the browse buttons from a file dialog to
        // the picture list.
        QSettings().setValue(QString::fromLatin1(kGameDirKey), game.path());

        Form2 d(canvas.get());
        // All three start-up names exist in the folder, so no missing-name mark is shown.
        for (PictureKind kind : {PictureKind::TileSet, PictureKind::Backdrop, PictureKind::Enemy})
            QVERIFY(!d.missingMark(kind)->isVisible());
        prompts->pictureAnswers = {QStringLiteral("t_ice")};
        d.Command4->click();
        // No file dialog was asked; exactly one picture list was, and it was given the current
        // name t_moon.
        QCOMPARE(prompts->fileRequests.size(), 0);
        QCOMPARE(prompts->pictureLists.size(), 1);
        QStringList names;
        for (const PictureChoice& c : prompts->pictureLists[0]) {
            names << c.name;
            QVERIFY(!c.preview.isNull());
            QVERIFY(c.preview.width() <= 96 && c.preview.height() <= 48);
        }
        // Names come sorted, with the dotted copy and the text file left out; each preview fits 96
        // × 48, so the 320 × 32 tile strip is scaled down.
        QCOMPARE(names, QStringList({QStringLiteral("t_ice"), QStringLiteral("t_moon")}));
        QCOMPARE(prompts->pictureCurrents[0], QStringLiteral("t_moon"));
        QCOMPARE(d.Text2->text(), QStringLiteral("t_ice"));

        // The backdrops and the enemy pictures come from their own folders;
        // cancelling keeps the name.
        d.Command5->click();
        // With the one queued answer used up, these two lists end unanswered, which leaves Text3
        // and Text4 unchanged.
        d.Command3->click();
        // Three lists asked in all; the backdrop list holds only b_stars and the enemy list starts
        // with e_star.
        QCOMPARE(prompts->pictureLists.size(), 3);
        QCOMPARE(prompts->pictureLists[1].size(), 1);
        QCOMPARE(prompts->pictureLists[1][0].name, QStringLiteral("b_stars"));
        QCOMPARE(prompts->pictureLists[2][0].name, QStringLiteral("e_star"));
        QCOMPARE(d.Text3->text(), QStringLiteral("b_stars"));

        // The mark follows typing at once: an unknown backdrop shows it, its tooltip names the
        // expected path under data/backgrounds, the other kinds stay unmarked, and a known name
        // hides it again.
        d.Text3->setText(QStringLiteral("b_nowhere"));
        QVERIFY(d.missingMark(PictureKind::Backdrop)->isVisible());
        QVERIFY(
            d.missingMark(PictureKind::Backdrop)->toolTip().contains(QStringLiteral("data/backgrounds/b_nowhere.png")));
        QVERIFY(!d.missingMark(PictureKind::TileSet)->isVisible());
        d.Text3->setText(QStringLiteral("b_stars"));
        QVERIFY(!d.missingMark(PictureKind::Backdrop)->isVisible());
    }

    // With no queued file the fake answers like a cancelled dialog, and the tile-set name stays.
    void cancelledBrowseChangesNothing() {
        Form2 d(canvas.get());
        d.Command4->click();
        QCOMPARE(prompts->fileRequests.size(), 1);
        QCOMPARE(d.Text2->text(), QStringLiteral("t_moon"));
    }

    // Drives the real message box through OnNextModal, which acts on the next modal dialog: the
    // CRLF in the text must reach the box as one newline, with the Question icon and only Yes and
    // No, and each clicked button must come back as the matching Answer.
    void realMessageBoxAsksWithQuestionIconAndYesNo() {
        QtPrompts real;
        for (auto [button, expected] :
             {std::pair{QMessageBox::Yes, Answer::Yes}, std::pair{QMessageBox::No, Answer::No}}) {
            QString shownText;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            QMessageBox::StandardButtons buttons;
            // A structured binding cannot be captured by a lambda before C++20, so button is
            // copied into an init-capture.
            OnNextModal([&, button = button](QDialog* d) {
                auto* box = qobject_cast<QMessageBox*>(d);
                QVERIFY(box);
                shownText = box->text();
                icon = box->icon();
                buttons = box->standardButtons();
                box->button(button)->click();
            });
            const Answer got = real.askYesNo(nullptr, QStringLiteral("New"), QStringLiteral("first\r\nsecond"));
            QCOMPARE(got, expected);
            QCOMPARE(shownText, QStringLiteral("first\nsecond"));
            QCOMPARE(icon, QMessageBox::Question);
            QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
        }
    }

    // A kind-2 request opens a save dialog whose title, default suffix and starting folder come
    // from the request; the folders are compared as canonical paths so a symlinked temporary path
    // still matches. Typing "cave" gains the suffix, giving cave.map.
    void realFileDialogIsSetUpAsAsked() {
        QtPrompts real;
        QTemporaryDir dir;
        FileDialogRequest save;
        save.kind = 2;
        save.title = QStringLiteral("Save");
        save.filters = {{QStringLiteral("Map Data File (*.map)"), QStringLiteral("*.map")},
                        {QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
        save.initialFolder = dir.path();
        save.defaultExtension = QStringLiteral("map");
        QStringList shownFilters;
        OnNextModal([&](QDialog* d) {
            auto* fd = qobject_cast<QFileDialog*>(d);
            QVERIFY(fd);
            QCOMPARE(fd->windowTitle(), QStringLiteral("Save"));
            QCOMPARE(fd->acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(fd->defaultSuffix(), QStringLiteral("map"));
            QCOMPARE(QDir(fd->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
            QVERIFY(fd->testOption(QFileDialog::HideNameFilterDetails));
            shownFilters = fd->nameFilters();
            fd->selectFile(QStringLiteral("cave"));
            d->accept();  // QFileDialog::accept, through the public base
        });
        const QString chosen = real.chooseFile(save);
        QCOMPARE(QFileInfo(chosen).fileName(), QStringLiteral("cave.map"));
        // Each filter reaches the dialog as its caption plus its pattern in parentheses, with
        // "*.*" rewritten to "*".
        QCOMPARE(shownFilters, QStringList({"Map Data File (*.map) (*.map)", "All Files (*.*) (*)"}));

        // Kind 1 opens in ExistingFile mode, and a rejected dialog gives back an empty string.
        FileDialogRequest open;
        open.kind = 1;
        open.title = QStringLiteral("Load");
        open.filters = {{QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
        open.initialFolder = dir.path();
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        OnNextModal([&](QDialog* d) {
            auto* fd = qobject_cast<QFileDialog*>(d);
            QVERIFY(fd);
            mode = fd->fileMode();
            fd->reject();
        });
        QCOMPARE(real.chooseFile(open), QString());  // cancelled: empty
        QCOMPARE(mode, QFileDialog::ExistingFile);
    }

    // The source view shows exactly the save text, its CRLF ends as single line breaks, and
    // estimates the size: 468 bytes for the start-up 16 × 12 map, which is the 7-byte "16 12"
    // line, 12 rows of 34 bytes (16 codes of "0 " plus CRLF) and 53 bytes of other header lines.
    void sourceViewShowsTheFileAndTheEstimate() {
        Form3 d;
        QCOMPARE(d.windowTitle(), QStringLiteral(" Map Source"));
        QCOMPARE(d.size(), QSize(426, 386));
        QCOMPARE(d.Label1->text(), QStringLiteral("Current  map data:"));
        QCOMPARE(d.Label2->text(), QStringLiteral("Estimated filesize: 468 bytes"));
        QCOMPARE(d.Command1->text(), QStringLiteral("Close"));
        QCOMPARE(d.Command1->geometry(), QRect(352, 352, 65, 25));
        QCOMPARE(d.Text1->geometry(), QRect(8, 24, 409, 313));
        QCOMPARE(d.Text1->font().pointSizeF(), 9.75);
        QCOMPARE(d.sourceText(), FromBytes(BuildSaveText()));
        QCOMPARE(d.Text1->toPlainText().split('\n').first(), QStringLiteral("16 12"));
        // Index 8 is the first tile row, after eight header lines; each cell is written as its
        // code and a blank.
        QCOMPARE(d.Text1->toPlainText().split('\n').at(8), QString("0 ").repeated(16));
    }

    // A trailing blank in the title is kept in the text and adds one byte to the estimate, 468 to
    // 469.
    void sourceViewKeepsBlanksAndCountsThem() {
        mapDoc.mapTitle = "Untitled ";
        Form3 d;
        QCOMPARE(d.Label2->text(), QStringLiteral("Estimated filesize: 469 bytes"));
        QCOMPARE(d.Text1->toPlainText().split('\n').at(2), QStringLiteral("Untitled "));
    }

    void sourceViewOfAFullMap() {
        mapDoc.mapWidth = 100;
        mapDoc.mapHeight = 100;
        Form3 d;
        const QStringList lines = d.Text1->toPlainText().split('\n');
        for (int i = 8; i < 108; ++i) QCOMPARE(lines.at(i).size(), 200);
        QCOMPARE(d.Label2->text(), QStringLiteral("Estimated filesize: %1 bytes").arg(9 + 53 + 100 * 202));
    }

    // The Close button and Escape both hide the view.
    void sourceViewClosesWithCloseAndEscape() {
        for (bool escape : {false, true}) {
            Form3 d;
            d.show();
            if (escape)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.Command1->click();
            QVERIFY(!d.isVisible());
        }
    }
};

// Runs every DialogTest slot in declaration order under QTest, with init before and cleanup after
// each, and returns QTest's exit code, nonzero when any check failed.
int RunDialogTests(int argc, char** argv) {
    DialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_dialogs_ui.moc"
