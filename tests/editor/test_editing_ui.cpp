// The everyday editing around the original commands: undo and redo, the
// document's file and its unsaved-changes questions, the drawing tools,
// zoom, the palette, the level check before saving and play-testing.
#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <fstream>
#include <iterator>
#include <memory>

#include "canvas.h"
#include "editor_settings.h"
#include "main_window.h"
#include "map_document.h"
#include "map_file.h"
#include "properties_dialog.h"
#include "ui_test_support.h"

namespace {

// Reads the whole file as raw bytes so CRLF pairs survive for an exact comparison with
// BuildSaveText; a file that cannot be opened reads as an empty string.
std::string FileBytes(const QString& path) {
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the bytes unchanged in binary mode, replacing any existing file, so maps keep their CRLF
// line ends.
void WriteFile(const QString& path, const std::string& bytes) {
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    out << bytes;
}

// A playable 16 x 12 level: entry, key and exit in one open row.
// A whole 12 x 10 map file titled `title`, every row present.
std::string WholeMap(const std::string& title) {
    // Ten rows of twelve zeros, each code followed by a blank and each row by CRLF, match the "12
    // 10" size line, so the file has every row its header promises.
    std::string rows;
    for (int y = 0; y < 10; ++y) rows += "0 0 0 0 0 0 0 0 0 0 0 0 \r\n";
    return "12 10\r\n0.0050\r\n" + title + "\r\nt\r\nb\r\ne\r\n1 6\r\n0 0\r\n" + rows;
}

// Writes straight into mapDoc, bypassing the undo stack, so it marks nothing unsaved; tests call
// canvas->Redraw when the picture must show it.
void MakePlayable() {
    // Below row 1: the flight display covers the top 40 pixels at the start.
    mapDoc.mapTiles[1][2] = 4;
    mapDoc.mapTiles[5][2] = 9;
    mapDoc.mapTiles[9][2] = 5;
}

// A left click at the centre of cell (x, y), which CellCentre gives in widget pixels (cell (60,
// 40) is (968, 648)); the release reports no buttons held.
void Click(QWidget* canvas, int x, int y) {
    Press(canvas, CellCentre(x, y), Qt::LeftButton, Qt::LeftButton);
    Release(canvas, CellCentre(x, y), Qt::LeftButton, Qt::NoButton);
}

// Only one move event between press and release, so any cells in between are filled by the canvas,
// not by the test.
void Drag(QWidget* canvas, QPoint from, QPoint to) {
    Press(canvas, from, Qt::LeftButton, Qt::LeftButton);
    Move(canvas, to, Qt::LeftButton);
    Release(canvas, to, Qt::LeftButton, Qt::NoButton);
}

}  // namespace

// Drives a shown main window over the global mapDoc; tmp is created once with the test object and
// shared by every slot, so tests remove the files they expect to be absent.
class EditingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedFakePrompts> prompts;
    std::unique_ptr<MainWindow> window;
    MapCanvas* canvas = nullptr;
    QTemporaryDir tmp;

    // Makes an unsaved change through the undo stack.
    void paintSomething(int code = 9) {
        window->tileItem(code)->trigger();
        Click(canvas, 3, 3);
        QVERIFY(window->hasUnsavedChanges());
    }

private slots:
    // Document, fakes and window are rebuilt before each slot, the fakes made before the window
    // and destroyed after it.
    void init() {
        mapDoc = MapDocument{};
        prompts = std::make_unique<ScopedFakePrompts>();
        window = std::make_unique<MainWindow>();
        window->show();
        // Shortcuts only reach the active window.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        canvas = window->canvas();
    }
    void cleanup() {
        window.reset();
        prompts.reset();
    }

    // Painting joins successive pointer positions: one move across 11 cells still paints all of
    // row 2 from column 1 to 12, then column 12 down to row 8; (11, 3) lies off both legs, and the
    // whole drag is one undo step.
    void aFastDragPaintsASolidLine() {
        window->tileItem(1)->trigger();
        Press(canvas, CellCentre(1, 2), Qt::LeftButton, Qt::LeftButton);
        Move(canvas, CellCentre(12, 2), Qt::LeftButton);  // one move event across 11 cells
        Move(canvas, CellCentre(12, 8), Qt::LeftButton);
        Release(canvas, CellCentre(12, 8), Qt::LeftButton, Qt::NoButton);
        for (int x = 1; x <= 12; ++x) QCOMPARE(mapDoc.mapTiles[x][2], int16_t(1));
        for (int y = 2; y <= 8; ++y) QCOMPARE(mapDoc.mapTiles[12][y], int16_t(1));
        QCOMPARE(mapDoc.mapTiles[0][2], int16_t(0));
        QCOMPARE(mapDoc.mapTiles[11][3], int16_t(0));
        QCOMPARE(window->undoStack()->count(), 1);  // one drag is one step
    }

    // The stroke over cells 2 to 6 of row 4 overwrites a 5; Ctrl+Z restores it and the zeros,
    // redraws code 5's red marker and drops the star from the title, while Ctrl+Y and Ctrl+Shift+Z
    // both redo.
    void undoAndRedoAStroke() {
        mapDoc.mapTiles[4][4] = 5;
        window->tileItem(9)->trigger();
        Drag(canvas, CellCentre(2, 4), CellCentre(6, 4));
        QCOMPARE(mapDoc.mapTiles[4][4], int16_t(9));
        QCOMPARE(window->windowTitle(), QStringLiteral("New map* - Durur Tilvano"));
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        for (int x = 2; x <= 6; ++x) QCOMPARE(mapDoc.mapTiles[x][4], int16_t(x == 4 ? 5 : 0));
        QCOMPARE(canvas->picture().pixel(4 * 16 + 8, 4 * 16 + 8) & 0xFFFFFF, QRgb(0xFF0000));  // redrawn
        QCOMPARE(window->windowTitle(), QStringLiteral("Durur Tilvano"));
        QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
        for (int x = 2; x <= 6; ++x) QCOMPARE(mapDoc.mapTiles[x][4], int16_t(9));
        window->undoStack()->undo();
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(mapDoc.mapTiles[2][4], int16_t(9));
    }

    // Column 5 set to 1 splits the 16 × 12 map; filling at (0, 0) with 8 covers the zeros of
    // columns 0 to 4 only, skips the 9 at (2, 2), never crosses the wall and never writes past
    // column 15 although mapTiles holds more, all as a single undo step.
    void floodFillStopsAtOtherCodesAndUndoes() {
        for (int y = 0; y < 12; ++y) mapDoc.mapTiles[5][y] = 1;  // a wall splits the map
        mapDoc.mapTiles[2][2] = 9;
        canvas->Redraw();
        window->toolAction(Tool::Fill)->trigger();
        window->tileItem(8)->trigger();
        Click(canvas, 0, 0);
        QCOMPARE(mapDoc.mapTiles[0][0], int16_t(8));
        QCOMPARE(mapDoc.mapTiles[4][11], int16_t(8));
        QCOMPARE(mapDoc.mapTiles[2][2], int16_t(9));   // another code
        QCOMPARE(mapDoc.mapTiles[5][0], int16_t(1));   // the wall
        QCOMPARE(mapDoc.mapTiles[6][0], int16_t(0));   // beyond the wall
        QCOMPARE(mapDoc.mapTiles[16][0], int16_t(0));  // outside the map
        QCOMPARE(window->undoStack()->count(), 1);
        window->undoStack()->undo();
        QCOMPARE(mapDoc.mapTiles[0][0], int16_t(0));
        QCOMPARE(mapDoc.mapTiles[2][2], int16_t(9));
    }

    // Line, rectangle and filled rectangle write only on release; (3, 3), passed by the abandoned
    // preview, is not on the final line from (0, 0) to (6, 3). The rectangle from (8, 5) to (12,
    // 9) sets its edge (12, 7) but not its centre (10, 7), which the filled one then sets to 2.
    // Three shapes, three undo steps.
    void lineAndRectangleToolsDrawOnRelease() {
        window->tileItem(1)->trigger();
        // L with no modifier selects the Line tool.
        QTest::keyClick(window.get(), Qt::Key_L);
        QCOMPARE(canvas->tool(), Tool::Line);
        Press(canvas, CellCentre(0, 0), Qt::LeftButton, Qt::LeftButton);
        Move(canvas, CellCentre(3, 3), Qt::LeftButton);
        QCOMPARE(mapDoc.mapTiles[3][3], int16_t(0));  // only a preview while dragging
        Move(canvas, CellCentre(6, 3), Qt::LeftButton);
        Release(canvas, CellCentre(6, 3), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(mapDoc.mapTiles[0][0], int16_t(1));
        QCOMPARE(mapDoc.mapTiles[6][3], int16_t(1));
        QCOMPARE(mapDoc.mapTiles[3][3], int16_t(0));

        window->toolAction(Tool::Rectangle)->trigger();
        Drag(canvas, CellCentre(8, 5), CellCentre(12, 9));
        QCOMPARE(mapDoc.mapTiles[8][5], int16_t(1));
        QCOMPARE(mapDoc.mapTiles[12][7], int16_t(1));
        QCOMPARE(mapDoc.mapTiles[10][7], int16_t(0));  // outline only
        window->toolAction(Tool::FilledRectangle)->trigger();
        window->tileItem(2)->trigger();
        Drag(canvas, CellCentre(9, 6), CellCentre(11, 8));
        QCOMPARE(mapDoc.mapTiles[10][7], int16_t(2));
        QCOMPARE(window->undoStack()->count(), 3);
    }

    // A plain click paints the current code 1 over the 6; Alt+click picks 6 instead of painting,
    // and the pick is mirrored in the checked palette action, the palette list row (row number
    // equals code) and the status label.
    void eyedropperAndKeysChooseTheCode() {
        mapDoc.mapTiles[7][7] = 6;
        Press(canvas, CellCentre(7, 7), Qt::LeftButton, Qt::LeftButton);  // a plain click paints
        Release(canvas, CellCentre(7, 7), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(mapDoc.mapTiles[7][7], int16_t(1));
        mapDoc.mapTiles[7][7] = 6;
        // Built by hand so the press carries AltModifier.
        QMouseEvent alt(QEvent::MouseButtonPress, QPointF(CellCentre(7, 7)),
                        QPointF(canvas->mapToGlobal(CellCentre(7, 7))), Qt::LeftButton, Qt::LeftButton,
                        Qt::AltModifier);
        QApplication::sendEvent(canvas, &alt);
        Release(canvas, CellCentre(7, 7), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(mapDoc.currentTile, int16_t(6));
        QCOMPARE(mapDoc.mapTiles[7][7], int16_t(6));  // Alt+click only picks
        QVERIFY(window->tileItem(6)->isChecked());
        QCOMPARE(window->paletteList()->currentRow(), 6);
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("statusCurrent"))->text(),
                 QStringLiteral("Code: 6 - Enemy (Horizontal)"));

        // Digit keys and the palette list also set the current code, each kept in step with the
        // others.
        QTest::keyClick(window.get(), Qt::Key_3);
        QCOMPARE(mapDoc.currentTile, int16_t(3));
        QCOMPARE(window->paletteList()->currentRow(), 3);
        window->paletteList()->setCurrentRow(8);
        QCOMPARE(mapDoc.currentTile, int16_t(8));
        QVERIFY(window->tileItem(8)->isChecked());
    }

    // Hovering with no button updates the cell and code labels; the tool label follows tool
    // changes.
    void statusBarShowsCellCodeAndTool() {
        mapDoc.mapTiles[4][2] = 5;
        Move(canvas, CellCentre(4, 2), Qt::NoButton);
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("statusCell"))->text(), QStringLiteral("(4, 2)"));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("statusCode"))->text(), QStringLiteral("Player Exit"));
        window->toolAction(Tool::Fill)->trigger();
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("statusTool"))->text(), QStringLiteral("Tool: Flood Fill"));
    }

    // The Properties dialog opened by mnuSize_Click is driven through OnNextModal. Widening to 40
    // brings column 20 into the map, where a 9 written directly waits; Clear after Yes sets it to
    // 1. Undoing both steps restores the 9, then width 16, the title and a canvas of 16 × 16 + 1
    // by 12 × 16 + 1 pixels, while the current palette code stays 1.
    void undoAndRedoAPropertiesChangeAndClear() {
        OnNextModal([](QDialog* d) {
            auto* form2 = qobject_cast<Form2*>(d);
            form2->HScroll1[Form2::kWidth]->setValue(40);
            form2->Text1->setText(QStringLiteral("Changed"));
            form2->Command2->click();
        });
        window->mnuSize_Click();
        QCOMPARE(mapDoc.mapWidth, int16_t(40));
        mapDoc.mapTiles[20][3] = 9;  // a hidden cell now in view
        prompts->answers = {Answer::Yes};
        window->mnuClear_Click(1);
        QCOMPARE(mapDoc.mapTiles[20][3], int16_t(1));
        window->undoStack()->undo();  // the Clear
        QCOMPARE(mapDoc.mapTiles[20][3], int16_t(9));
        window->undoStack()->undo();  // the Properties
        QCOMPARE(mapDoc.mapWidth, int16_t(16));
        QCOMPARE(mapDoc.mapTitle, std::string("Untitled"));
        QCOMPARE(mapDoc.currentTile, int16_t(1));  // the palette choice is not part of the history
        QCOMPARE(canvas->sizeHint(), QSize(16 * 16 + 1, 12 * 16 + 1));
        window->undoStack()->redo();
        QCOMPARE(mapDoc.mapWidth, int16_t(40));
        QCOMPARE(mapDoc.mapTitle, std::string("Changed"));

        // OK with nothing changed adds no step.
        OnNextModal([](QDialog* d) { qobject_cast<Form2*>(d)->Command2->click(); });
        window->mnuSize_Click();
        // Two steps remain, the Properties change and the Clear.
        QCOMPARE(window->undoStack()->count(), 2);
    }

    // MakePlayable first so the level check has nothing to raise; the first save of a new document
    // asks for a path, later Ctrl+S writes straight to it and clears the star, and Save As asks
    // again, switches the current file and updates the start folder and the recent list.
    void saveGoesToTheCurrentFileAndSaveAsAsks() {
        MakePlayable();
        const QString first = tmp.filePath(QStringLiteral("first.map"));
        prompts->files = {first};
        window->mnuSave_Click();  // a new document asks where
        QCOMPARE(prompts->fileRequests.size(), 1);
        QCOMPARE(window->currentFile(), first);
        QCOMPARE(window->windowTitle(), QStringLiteral("first.map - Durur Tilvano"));
        paintSomething();
        QCOMPARE(window->windowTitle(), QStringLiteral("first.map* - Durur Tilvano"));
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(prompts->fileRequests.size(), 1);  // no dialog: straight to the file
        // The file holds exactly the bytes of BuildSaveText, CRLF included.
        QCOMPARE(FileBytes(first), BuildSaveText());
        QCOMPARE(window->windowTitle(), QStringLiteral("first.map - Durur Tilvano"));

        const QString second = tmp.filePath(QStringLiteral("second.map"));
        prompts->files = {second};
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(prompts->fileRequests.size(), 2);
        QCOMPARE(prompts->fileRequests.last().title, QStringLiteral("Save As"));
        QCOMPARE(window->currentFile(), second);
        // The next dialog starts in the folder last used.
        QCOMPARE(QDir(StartFolder()).canonicalPath(), QDir(tmp.path()).canonicalPath());
        QCOMPARE(RecentFiles().first(), QFileInfo(second).absoluteFilePath());
    }

    // The file is removed first because tmp is shared across slots. An empty map has no entry and
    // no exit, so the review lists two problems; answering false stops before any file is written,
    // true saves anyway.
    void checkBeforeSavingLetsTheUserStopOrSaveAnyway() {
        const QString path = tmp.filePath(QStringLiteral("broken.map"));
        QFile::remove(path);
        prompts->files = {path};
        prompts->reviewAnswers = {false};
        window->mnuSave_Click();  // no entry, no exit
        QCOMPARE(prompts->reviews.size(), 1);
        QCOMPARE(prompts->reviews[0].size(), 2);
        QVERIFY(prompts->reviews[0][0].startsWith(QStringLiteral("There is no entry")));
        QVERIFY(prompts->reviews[0][1].startsWith(QStringLiteral("There is no exit")));
        QVERIFY(!QFile::exists(path));
        prompts->files = {path};
        prompts->reviewAnswers = {true};
        window->mnuSave_Click();
        QCOMPARE(FileBytes(path), BuildSaveText());

        // Map > Check Level lists the same problems in its dock, and follows
        // the edits; a sound level says so there.
        window->findChild<QAction*>(QStringLiteral("mnuCheck"))->trigger();
        // Check Level goes through the same review prompt, making two reviews, and its dock lists
        // the same two problems.
        QCOMPARE(prompts->reviews.size(), 2);
        QVERIFY(window->checkDock()->isVisible());
        QCOMPARE(window->checkList()->count(), 2);
        QVERIFY(window->checkList()->item(0)->text().startsWith(QStringLiteral("There is no entry")));
        MakePlayable();
        canvas->Redraw();
        window->tileItem(1)->trigger();
        Click(canvas, 12, 10);  // any edit brings the list up to date
        QCOMPARE(window->checkList()->count(), 1);
        QCOMPARE(window->checkList()->item(0)->text(), QStringLiteral("No problems found."));
    }

    // With no choice queued the fake's answer cancels, as these asserts show: New, Load, Exit and
    // the close box each ask one save question titled after the command and each leaves the map
    // and the window alone, four questions in all.
    void unsavedChangesAreAskedAboutOnEveryWayOut() {
        // New: Cancel keeps everything.
        paintSomething();
        window->mnuNew_Click();
        QCOMPARE(prompts->saveQuestions.size(), 1);
        QCOMPARE(prompts->saveQuestions[0].title, QStringLiteral("New"));
        QCOMPARE(prompts->asked.size(), 0);  // the plain question is not asked as well
        QCOMPARE(mapDoc.mapTiles[3][3], int16_t(9));

        // Load: Cancel asks no file.
        window->mnuLoad_Click();
        QCOMPARE(prompts->saveQuestions.last().title, QStringLiteral("Load"));
        QCOMPARE(prompts->fileRequests.size(), 0);

        // Exit and the close box: Cancel keeps the window.
        window->mnuExit_Click();
        QCOMPARE(prompts->saveQuestions.last().title, QStringLiteral("Exit"));
        QVERIFY(window->isVisible());
        // close() returns false when the close event is ignored, which is how the cancelled
        // question keeps the window.
        QVERIFY(!window->close());
        QCOMPARE(prompts->saveQuestions.size(), 4);
        QVERIFY(window->isVisible());

        // Discard goes on without saving.
        prompts->saveChoices = {SaveChoice::Discard};
        // Discard answers the next question and the load goes on, leaving a clean document titled
        // Other.
        const QString other = tmp.filePath(QStringLiteral("other.map"));
        WriteFile(other, "10 10\r\n0.0050\r\nOther\r\nt_moon\r\nb_stars\r\ne_star\r\n1 6\r\n0 0\r\n");
        prompts->files = {other};
        window->mnuLoad_Click();
        QCOMPARE(mapDoc.mapTitle, std::string("Other"));
        QVERIFY(!window->hasUnsavedChanges());

        // Save saves first, then goes on.
        paintSomething(8);
        MakePlayable();
        // Save answered on close writes the current file, other.map, before the window closes; its
        // first line still reads 10 10, so it is the loaded map's own file, rewritten.
        prompts->saveChoices = {SaveChoice::Save};
        QVERIFY(window->close());
        QCOMPARE(FileBytes(other).substr(0, 7), std::string("10 10\r\n"));
        QCOMPARE(FileBytes(other), BuildSaveText());
    }

    // MakePlayable bypasses undo, so nothing is unsaved and New asks the plain Yes/No question
    // instead of the save question. The Properties dialog it opens is cancelled, yet New still
    // clears the map, marks it changed and can be undone back to the 4 at (1, 2).
    void newAfterSaveStartsAnUntitledDocumentThatCanBeUndone() {
        MakePlayable();
        canvas->Redraw();
        prompts->answers = {Answer::Yes};
        OnNextModal([](QDialog* d) { qobject_cast<Form2*>(d)->Command1->click(); });
        window->mnuNew_Click();
        QCOMPARE(mapDoc.mapTiles[1][2], int16_t(0));
        QCOMPARE(window->windowTitle(), QStringLiteral("New map* - Durur Tilvano"));
        window->undoStack()->undo();
        QCOMPARE(mapDoc.mapTiles[1][2], int16_t(4));
    }

    // Ten loads leave eight entries, newest first, each holding its absolute path as data; entry 3
    // counts back 9, 8, 7, 6 to recent6.map.
    void openRecentListsTheLastEightFiles() {
        QStringList written;
        for (int i = 0; i < 10; ++i) {
            const QString path = tmp.filePath(QStringLiteral("recent%1.map").arg(i));
            WriteFile(path, "12 10\r\n0.0050\r\nRecent" + std::to_string(i) + "\r\nt\r\nb\r\ne\r\n1 6\r\n0 0\r\n");
            prompts->files = {path};
            window->mnuLoad_Click();
            written << path;
        }
        const QList<QAction*> items = window->recentMenu()->actions();
        QCOMPARE(items.size(), 8);
        QCOMPARE(items.first()->data().toString(), QFileInfo(written.last()).absoluteFilePath());
        QVERIFY(items.first()->text().endsWith(QStringLiteral("recent9.map")));
        items.at(3)->trigger();  // recent6.map
        QCOMPARE(mapDoc.mapTitle, std::string("Recent6"));
        QCOMPARE(QFileInfo(window->currentFile()).fileName(), QStringLiteral("recent6.map"));
    }

    // Loading gone then kept puts kept at entry 0 and gone at entry 1. With gone deleted, its
    // entry is checked before anything is asked: the queued Discard goes unused, one note says the
    // file no longer exists, the edit, its undo, the title and the current file stay, and the
    // entry is dropped.
    void openRecentOnAFileThatIsGoneKeepsTheEditAndDropsTheEntry() {
        const QString kept = tmp.filePath(QStringLiteral("kept.map"));
        const QString gone = tmp.filePath(QStringLiteral("gone.map"));
        WriteFile(gone, WholeMap("Gone"));
        WriteFile(kept, WholeMap("Kept"));
        prompts->files = {gone, kept};
        window->mnuLoad_Click();
        window->mnuLoad_Click();
        paintSomething();
        const QString title = window->windowTitle();
        QVERIFY(QFile::remove(gone));
        QCOMPARE(window->recentMenu()->actions().size(), 2);
        prompts->saveChoices = {SaveChoice::Discard};
        window->recentMenu()->actions().at(1)->trigger();  // gone.map
        // Nothing was asked or discarded: the edit, its undo and the file stay.
        QCOMPARE(prompts->saveQuestions.size(), 0);
        QCOMPARE(prompts->notes.size(), 1);
        QVERIFY(prompts->notes[0].text.contains(QStringLiteral("no longer exists")));
        QCOMPARE(mapDoc.mapTiles[3][3], int16_t(9));
        QVERIFY(window->hasUnsavedChanges());
        QVERIFY(window->undoStack()->canUndo());
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(window->currentFile(), kept);
        QCOMPARE(window->recentMenu()->actions().size(), 1);
        QCOMPARE(window->recentMenu()->actions().at(0)->data().toString(), QFileInfo(kept).absoluteFilePath());

        // Named directly (the command line does this): a message, nothing opened.
        window->OpenMapFile(gone);
        // Opening the missing path directly only reports it, naming the path; current file and
        // unsaved state stay.
        QCOMPARE(prompts->notes.size(), 2);
        QVERIFY(prompts->notes[1].text.contains(gone));
        QVERIFY(prompts->notes[1].text.contains(QStringLiteral("could not be opened")));
        QCOMPARE(window->currentFile(), kept);
        QVERIFY(window->hasUnsavedChanges());
    }

    // Loading kept, editing, then choosing a binary file with Discard queued: one note says it is
    // not a map and that the open map was kept, and document, current file, undo count and recent
    // list are as before the attempt.
    void aFileThatIsNotAMapIsRefusedAndTheDocumentStays() {
        const QString kept = tmp.filePath(QStringLiteral("kept.map"));
        WriteFile(kept, WholeMap("Kept"));
        const QString binary = tmp.filePath(QStringLiteral("program"));
        // Twenty header bytes then 3000 'x' bytes; the explicit length keeps the embedded zero
        // bytes, which a plain C string would stop at.
        WriteFile(binary, std::string("\x7f"
                                      "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                                      20) +
                              std::string(3000, 'x'));
        const std::string binaryBytes = FileBytes(binary);
        prompts->files = {kept, binary};
        window->mnuLoad_Click();
        paintSomething();
        const int steps = window->undoStack()->count();
        prompts->saveChoices = {SaveChoice::Discard};
        window->mnuLoad_Click();
        QCOMPARE(prompts->notes.size(), 1);  // one clear message, nothing more
        QVERIFY(prompts->notes[0].text.contains(QStringLiteral("not a map")));
        QVERIFY(prompts->notes[0].text.contains(QStringLiteral("The open map was left as it was.")));
        QCOMPARE(mapDoc.mapTitle, std::string("Kept"));
        QCOMPARE(mapDoc.mapTiles[3][3], int16_t(9));
        QCOMPARE(window->currentFile(), kept);
        QCOMPARE(window->undoStack()->count(), steps);
        QVERIFY(!window->recentMenu()->actions().at(0)->text().endsWith(QStringLiteral("program")));
        // Saving now writes the open map's own file, never the binary.
        MakePlayable();
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        // Ctrl+S went to kept.map; the binary's bytes are unchanged.
        QCOMPARE(FileBytes(binary), binaryBytes);
        QCOMPARE(FileBytes(kept), BuildSaveText());

        // A map with rows cut short opens and says so once.
        const QString cut = tmp.filePath(QStringLiteral("cut.map"));
        // The header claims 1000 × 1000 but one short row follows; the map still opens with its
        // title, and a single note reports the 1000 x 1000 header and 1 of 100 rows.
        WriteFile(cut, "1000 1000\r\n0.0050\r\nCut\r\nt\r\nb\r\ne\r\n1 6\r\n0 0\r\n1 1 1 \r\n");
        prompts->files = {cut};
        window->mnuLoad_Click();
        QCOMPARE(prompts->notes.size(), 2);
        QVERIFY(prompts->notes[1].text.contains(QStringLiteral("1000 x 1000")));
        QVERIFY(prompts->notes[1].text.contains(QStringLiteral("holds 1 of the map's 100 rows")));
        QCOMPARE(mapDoc.mapTitle, std::string("Cut"));
    }

    // Undoing New restores the current file path and the title, so a later Ctrl+S writes named.map
    // without a file request.
    void undoingNewGivesBackTheFileName() {
        const QString path = tmp.filePath(QStringLiteral("named.map"));
        MakePlayable();
        prompts->files = {path};
        window->mnuSave_Click();
        QCOMPARE(window->currentFile(), path);
        prompts->answers = {Answer::Yes};
        OnNextModal([](QDialog* d) { qobject_cast<Form2*>(d)->Command1->click(); });
        window->mnuNew_Click();
        QVERIFY(window->currentFile().isEmpty());
        window->undoStack()->undo();
        QCOMPARE(window->currentFile(), path);
        QCOMPARE(window->windowTitle(), QStringLiteral("named.map - Durur Tilvano"));
        // Ctrl+S goes straight to the file again, asking no name.
        paintSomething(8);
        const int asked = prompts->fileRequests.size();
        window->findChild<QAction*>(QStringLiteral("mnuSave"))->trigger();  // Ctrl+S
        QCOMPARE(prompts->fileRequests.size(), asked);
        QCOMPARE(FileBytes(path), BuildSaveText());
    }

    // Scrolled to (300, 200) on a 100 × 100 map, one Ctrl+wheel notch up over cell (30, 20) zooms
    // to 150% and scrolls so that cell stays within 2 pixels of its place in the viewport.
    void zoomKeepsTheCellUnderTheMouse() {
        mapDoc.mapWidth = 100;
        mapDoc.mapHeight = 100;
        canvas->Redraw();
        // Lets the scroll area take the new canvas size before the bars are set, so their ranges
        // already allow 300 and 200.
        QApplication::processEvents();
        QScrollArea* scroll = window->canvasScroll();
        scroll->horizontalScrollBar()->setValue(300);
        scroll->verticalScrollBar()->setValue(200);
        // The mouse over cell (30, 20): where it is in the view.
        const QPoint inCanvas = CellCentre(30, 20);
        const QPoint inView = canvas->mapTo(scroll->viewport(), inCanvas);
        QWheelEvent wheel(QPointF(inCanvas), canvas->mapToGlobal(QPointF(inCanvas)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        QCOMPARE(canvas->zoomPercent(), 150);
        // Ctrl+wheel kept the cell under the mouse where it was.
        const QPoint after = canvas->mapTo(scroll->viewport(), inCanvas * 3 / 2);
        QVERIFY2(
            (after - inView).manhattanLength() <= 2,
            qPrintable(QStringLiteral("%1,%2 vs %3,%4").arg(after.x()).arg(after.y()).arg(inView.x()).arg(inView.y())));
        // Three Ctrl+Plus steps reach 400%, the top, where a fourth does nothing and the widget is
        // (100 × 16 + 1) × 4 = 6404 pixels wide.
        for (int i = 0; i < 3; ++i) QTest::keyClick(window.get(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(canvas->zoomPercent(), 400);
        QTest::keyClick(window.get(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(canvas->zoomPercent(), 400);  // the largest step
        QCOMPARE(canvas->size().width(), (100 * 16 + 1) * 4);
        // zoomTo keeps the given canvas point fixed, as the wheel did.
        window->zoomTo(200, QPointF(inCanvas));
        // Painting at 200% hits the cell under the mouse.
        Click(canvas, 60, 40);  // widget pixels (968, 648) at 200%: canvas units (484, 324), cell (30, 20)
        QCOMPARE(mapDoc.mapTiles[30][20], int16_t(1));
        QCOMPARE(mapDoc.mapTiles[60][40], int16_t(0));
        // Ctrl+0 returns to 100%, and six Ctrl+Minus steps end at 25%, also shown in the status
        // bar.
        QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(canvas->zoomPercent(), 100);
        for (int i = 0; i < 6; ++i) QTest::keyClick(window.get(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(canvas->zoomPercent(), 25);
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("statusZoom"))->text(), QStringLiteral("25%"));
    }

    // Each bar has a spin box in the player's units: gravity -12 reads -0.012 and time limit 60
    // reads 61 s. Typed +0.015 sets the gravity bar to 15, and typed 122 s comes back as 120
    // units, shown again as 122 s.
    void propertiesSpinBoxesShowThePlayersUnitsAndTakeTypedValues() {
        mapDoc.mapGravity = -12;
        mapDoc.mapTimeLimit = 60;
        Form2 d(nullptr);
        d.show();
        QCOMPARE(d.Spin1[Form2::kGravity]->text(), QStringLiteral("-0.012"));
        QCOMPARE(d.Spin1[Form2::kTimeLimit]->text(), QStringLiteral("61 s"));  // 60 units of 61 frames
        QCOMPARE(d.Spin1[Form2::kDarkness]->text(), QStringLiteral("0"));
        // Focus starts in the title field.
        QCOMPARE(d.focusWidget(), static_cast<QWidget*>(d.Text1));
        // Typed values move the bars and the shown values.
        d.Spin1[Form2::kGravity]->selectAll();
        QTest::keyClicks(d.Spin1[Form2::kGravity], QStringLiteral("+0.015"));
        QTest::keyClick(d.Spin1[Form2::kGravity], Qt::Key_Return);
        QCOMPARE(d.Label2[Form2::kGravity]->text(), QStringLiteral("15"));
        QCOMPARE(d.Spin1[Form2::kGravity]->text(), QStringLiteral("+0.015"));
        d.Spin1[Form2::kTimeLimit]->selectAll();
        QTest::keyClicks(d.Spin1[Form2::kTimeLimit], QStringLiteral("122"));
        QTest::keyClick(d.Spin1[Form2::kTimeLimit], Qt::Key_Return);
        QCOMPARE(d.Label2[Form2::kTimeLimit]->text(), QStringLiteral("120"));
        QCOMPARE(d.Spin1[Form2::kTimeLimit]->text(), QStringLiteral("122 s"));
        // The arrow keys step the value, the bar follows.
        d.Spin1[Form2::kDarkness]->setFocus();
        QTest::keyClick(d.Spin1[Form2::kDarkness], Qt::Key_Up);
        QCOMPARE(d.HScroll1[Form2::kDarkness]->value(), 1);
        // Tab walks the controls and reaches OK; Space presses it.
        for (int i = 0; i < 40 && d.focusWidget() != d.Command2; ++i) QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
        // The tab walk above is capped at 40 presses, so a broken tab order fails here instead of
        // looping.
        QCOMPARE(d.focusWidget(), static_cast<QWidget*>(d.Command2));
        QTest::keyClick(d.Command2, Qt::Key_Space);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // values() reports what the accepted dialog holds; this dialog was made with no canvas
        // parent.
        QCOMPARE(d.values().gravity, int16_t(15));
        QCOMPARE(d.values().timeLimit, int16_t(120));
        QCOMPARE(d.values().darkness, int16_t(1));
    }

    // The fake game writes each argument on its own line to a .tmp file, copies its second
    // argument, the map path, beside it, then renames the .tmp into place so the polled file
    // appears only when complete. F5 must pass --map, a .map path, --skip-intro and --play-test;
    // the copy equals BuildSaveText and the editor stays enabled.
    void playTestStartsTheGameOnATemporaryCopy() {
        const QString argsFile = tmp.filePath(QStringLiteral("args.txt"));
        const QString fake = tmp.filePath(QStringLiteral("fake-game.sh"));
        // Removed so the poll below waits for this run's output, not an old one.
        QFile::remove(argsFile);
        WriteFile(fake, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" +
                            QFile::encodeName(argsFile).toStdString() + ".tmp'\ncp \"$2\" '" +
                            QFile::encodeName(argsFile).toStdString() + ".map'\nmv '" +
                            QFile::encodeName(argsFile).toStdString() + ".tmp' '" +
                            QFile::encodeName(argsFile).toStdString() + "'\n");
        // Made executable for its owner so the play-test setting can start it.
        QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSettings().setValue(QString::fromLatin1(kPlayTestProgramKey), fake);
        MakePlayable();
        QTest::keyClick(window.get(), Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(argsFile), 10000);
        QStringList args = QString::fromLocal8Bit(FileBytes(argsFile).c_str()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(args.size(), 4);
        QCOMPARE(args[0], QStringLiteral("--map"));
        QVERIFY(args[1].endsWith(QStringLiteral(".map")));
        QCOMPARE(args[2], QStringLiteral("--skip-intro"));
        QCOMPARE(args[3], QStringLiteral("--play-test"));
        QCOMPARE(FileBytes(argsFile + QStringLiteral(".map")), BuildSaveText());
        QVERIFY(window->isEnabled());
        QCOMPARE(prompts->notes.size(), 0);

        // A game folder named by the setting goes along.
        QTemporaryDir game;
        // With a game folder set, the same four arguments are followed by --game-dir and the
        // folder's absolute path.
        QDir(game.path()).mkpath(QStringLiteral("data/maps"));
        QSettings().setValue(QString::fromLatin1(kGameDirKey), game.path());
        // Removed again so the second run's file is the one read.
        QFile::remove(argsFile);
        window->mnuPlayTest_Click();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(argsFile), 10000);
        args = QString::fromLocal8Bit(FileBytes(argsFile).c_str()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(args.mid(4), QStringList({QStringLiteral("--game-dir"), QDir(game.path()).absolutePath()}));
    }

    // The game ending (Leave Game in a play-test run) brings the editor back
    // to the front, with nothing to report.
    void playTestEndingRaisesTheEditor() {
        // The one-second sleep gives the other window time to take the front before the game ends;
        // once the process finishes, playTestProcess becomes null and the editor must be active
        // again with no note.
        const QString fake = tmp.filePath(QStringLiteral("quick-game.sh"));
        WriteFile(fake, "#!/bin/sh\nsleep 1\nexit 0\n");
        QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSettings().setValue(QString::fromLatin1(kPlayTestProgramKey), fake);
        MakePlayable();
        window->mnuPlayTest_Click();
        QProcess* game = window->playTestProcess();
        QVERIFY(game);
        // Another window takes the front while the game runs.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(QApplication::activeWindow(), &other);
        QTRY_VERIFY_WITH_TIMEOUT(!window->playTestProcess(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget*>(window.get()), 5000);
        QCOMPARE(prompts->notes.size(), 0);
    }

    // A path with no program gives one note titled Play-test saying it was not found; a game that
    // exits with status 3 reports it in a second note once it finishes, so that note is waited
    // for.
    void playTestSaysWhyWhenTheGameCannotRun() {
        QSettings().setValue(QString::fromLatin1(kPlayTestProgramKey), tmp.filePath(QStringLiteral("no-game")));
        window->mnuPlayTest_Click();
        QCOMPARE(prompts->notes.size(), 1);
        QCOMPARE(prompts->notes[0].title, QStringLiteral("Play-test"));
        QVERIFY(prompts->notes[0].text.startsWith(QStringLiteral("The game was not found at")));

        const QString failing = tmp.filePath(QStringLiteral("failing-game.sh"));
        WriteFile(failing, "#!/bin/sh\nexit 3\n");
        QFile::setPermissions(failing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSettings().setValue(QString::fromLatin1(kPlayTestProgramKey), failing);
        window->mnuPlayTest_Click();
        QTRY_COMPARE_WITH_TIMEOUT(prompts->notes.size(), 2, 10000);
        QCOMPARE(prompts->notes[1].text, QStringLiteral("The game ended with exit status 3."));
    }
};

// Runs every EditingTest slot under QTest, with init and cleanup around each, and returns its exit
// code.
int RunEditingTests(int argc, char** argv) {
    EditingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_editing_ui.moc"
