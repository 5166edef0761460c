// Builds a 60 x 40 level from New in the real editor window under an X
// server, the way a designer would: flood fill, a filled rectangle, lines,
// an undo, the palette; checks it, play-tests it in the real game and saves
// it. Saves screenshots of the whole X screen on the way:
//   editor-check-list.png      the Check Level dock of a broken map
//   editor-unsaved-prompt.png  the unsaved-changes question
//   editor-markers.png         the marker view of the built level
//   editor-play-test.png       the game started by Play-test
//   editor-pictures-200.png    a starter level with the game's pictures at 200%
//   editor-tile-sets.png       the tile sets offered by Properties' browse button
//   editor-prove-level.png     Prove Level's flights of the saved level
// Run by scripts/editor-walkthrough.sh:
//   editor_walkthrough OUTDIR GAMEDIR GAMEPROGRAM [AUTOPILOT]
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

#include <cstdio>
#include <functional>

#include "canvas.h"
#include "editor_prompts.h"
#include "editor_settings.h"
#include "main_window.h"
#include "map_document.h"
#include "map_file.h"
#include "properties_dialog.h"
#include "prove_dialog.h"

namespace {

QString outDir;
bool allOk = true;

// The real message boxes, but the file dialogs answer with a fixed path.
class WalkthroughPrompts : public QtPrompts {
public:
    QString nextFile;
    QString chooseFile(const FileDialogRequest& request) override {
        std::printf("file dialog \"%s\" -> %s\n", qPrintable(request.title), qPrintable(nextFile));
        return nextFile;
    }
};

bool SaveScreen(const QString& name) {
    QApplication::processEvents();
    QTest::qWait(300);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    const QString path = QDir(outDir).filePath(name);
    const bool ok = shot.save(path);
    std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "FAILED", qPrintable(path), shot.width(), shot.height());
    allOk = allOk && ok;
    return ok;
}

// Runs `action` on the next modal window once it shows.
void OnModal(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        QTest::qWait(300);
        action(w);
    });
    timer->start();
}

// Runs `action` on the window named `name` once it shows.
void OnWindow(const QString& name, std::function<void(QWidget*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, name, action] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != name || !w->isVisible()) continue;
            timer->stop();
            timer->deleteLater();
            QTest::qWait(300);
            action(w);
            return;
        }
    });
    timer->start();
}

void ClickButton(QWidget* box, const QString& text) {
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) {
        if (b->text().remove('&') == text) {
            b->click();
            return;
        }
    }
    std::printf("FAILED: no button %s\n", qPrintable(text));
    allOk = false;
}

void Mouse(QWidget* c, QEvent::Type type, int cx, int cy, Qt::MouseButtons held,
           Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const double s = static_cast<MapCanvas*>(c)->zoomPercent() / 100.0;
    const QPointF pos((cx * 16 + 8) * s, (cy * 16 + 8) * s);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, c->mapToGlobal(pos), button, held, mods);
    QApplication::sendEvent(c, &e);
    QApplication::processEvents();
}

// A drag from one cell to another in a single move, as a fast hand would.
void Drag(MainWindow& w, int x0, int y0, int x1, int y1) {
    MapCanvas* c = w.canvas();
    Mouse(c, QEvent::MouseButtonPress, x0, y0, Qt::LeftButton);
    Mouse(c, QEvent::MouseMove, x1, y1, Qt::LeftButton);
    Mouse(c, QEvent::MouseButtonRelease, x1, y1, Qt::NoButton);
}

void Key(MainWindow& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // With no window manager, focus does not come back by itself after a
    // dialog closes; shortcuts only reach the active window.
    if (!w.isActiveWindow()) {
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w, 2000)) std::printf("note: the window is not active\n");
    }
    QTest::keyClick(&w, static_cast<Qt::Key>(key), mods);
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // progress lines show as they happen
    QApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: editor_walkthrough OUTDIR GAMEDIR GAMEPROGRAM [AUTOPILOT]\n");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);
    // Settings of this run only.
    QCoreApplication::setOrganizationName(QStringLiteral("TukLanderWalkthrough"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QDir(outDir).filePath(QStringLiteral("settings")));
    QSettings().clear();
    SetGameDirOption(QString::fromLocal8Bit(argv[2]));
    QSettings().setValue(QString::fromLatin1(kPlayTestProgramKey), QString::fromLocal8Bit(argv[3]));
    if (argc == 5) QSettings().setValue(QString::fromLatin1(kAutopilotProgramKey), QString::fromLocal8Bit(argv[4]));
    WalkthroughPrompts prompts;
    SetPrompts(&prompts);

    MainWindow w;
    w.show();
    w.move(0, 0);
    w.resize(1180, 760);
    w.canvasWindow()->resize(w.mdiArea()->size());
    if (!QTest::qWaitForWindowExposed(&w)) return 1;
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) std::printf("note: the window did not become active\n");

    // New: Yes to the question, then a 60 x 40 map in Properties.
    OnModal([](QWidget* box) {
        ClickButton(box, QStringLiteral("Yes"));
        OnModal([](QWidget* d) {
            auto* p = static_cast<PropertiesDialog*>(d);
            p->HScroll1[PropertiesDialog::kWidth]->setValue(60);
            p->HScroll1[PropertiesDialog::kHeight]->setValue(40);
            p->Text1->setText(QStringLiteral("Long_Cave"));
            p->Text2->setText(QStringLiteral("t_cave"));
            p->Text3->setText(QStringLiteral("b_cave"));
            p->Text4->setText(QStringLiteral("e_rock"));
            p->Command2->click();
        });
    });
    Key(w, Qt::Key_N, Qt::ControlModifier);
    std::printf("new map %dx%d\n", mapDoc.mapWidth, mapDoc.mapHeight);

    // Solid rock by flood fill, a cave carved with a filled rectangle, two
    // ridges drawn with lines, one of them undone.
    Key(w, Qt::Key_1);
    Key(w, Qt::Key_F);
    Drag(w, 5, 5, 5, 5);
    Key(w, Qt::Key_0);
    Key(w, Qt::Key_R, Qt::ShiftModifier);
    Drag(w, 1, 1, 58, 38);
    Key(w, Qt::Key_1);
    Key(w, Qt::Key_L);
    Drag(w, 20, 1, 20, 28);
    Drag(w, 40, 38, 40, 12);
    Drag(w, 2, 20, 15, 33);                  // a mistake...
    Key(w, Qt::Key_Z, Qt::ControlModifier);  // ...undone
    // The palette dock chooses the codes now.
    auto pick = [&w](int code) { w.paletteList()->setCurrentRow(code); };
    Key(w, Qt::Key_P);
    pick(4);
    Drag(w, 4, 4, 4, 4);
    pick(2);
    Drag(w, 3, 36, 3, 36);
    pick(3);
    Drag(w, 4, 36, 4, 36);
    pick(9);
    Drag(w, 30, 20, 30, 20);
    Drag(w, 55, 5, 55, 5);
    pick(6);
    Drag(w, 10, 15, 10, 15);
    pick(7);
    Drag(w, 30, 6, 30, 6);
    pick(8);
    Drag(w, 50, 30, 50, 30);
    pick(1);
    Key(w, Qt::Key_R);
    Drag(w, 25, 17, 35, 23);  // a walled room round the second key: unreachable
    Mouse(w.canvas(), QEvent::MouseMove, 30, 20, Qt::NoButton);

    // Check Level's dock lists what is wrong: no exit, the key in the
    // closed room.
    w.mnuCheck_Click();
    SaveScreen(QStringLiteral("editor-check-list.png"));

    // Fix it: a door into the room and an exit, then check again.
    pick(0);
    Key(w, Qt::Key_P);
    Drag(w, 30, 23, 30, 23);
    pick(5);
    Drag(w, 57, 37, 57, 37);
    w.mnuCheck_Click();
    for (int i = 0; i < w.checkList()->count(); ++i)
        std::printf("check: %s\n", qPrintable(w.checkList()->item(i)->text()));
    SaveScreen(QStringLiteral("editor-markers.png"));

    // Play-test: the game starts in its own window; the editor stays usable.
    Key(w, Qt::Key_F5);
    QTest::qWait(6000);
    SaveScreen(QStringLiteral("editor-play-test.png"));
    if (auto* game = w.findChild<QProcess*>(QStringLiteral("playTestProcess"))) {
        std::printf("game running: %s\n", game->state() == QProcess::Running ? "yes" : "no");
        allOk = allOk && game->state() == QProcess::Running;
        // As a window close would: the game quits on SIGTERM with status 0.
        game->terminate();
        if (!game->waitForFinished(10000)) game->kill();
        QTest::qWait(500);
        if (QWidget* box = QApplication::activeModalWidget()) {
            std::printf("note: %s\n", qPrintable(static_cast<QMessageBox*>(box)->text()));
            ClickButton(box, QStringLiteral("OK"));
        }
    } else {
        std::printf("FAILED: no game process\n");
        allOk = false;
    }
    QTest::qWait(300);

    // Save: a new document asks where, then the title loses its asterisk.
    prompts.nextFile = QDir(outDir).filePath(QStringLiteral("long_cave.map"));
    Key(w, Qt::Key_S, Qt::ControlModifier);
    std::printf("title after save: %s\n", qPrintable(w.windowTitle()));

    // Prove Level: the autopilot flies the saved level twice; the flights
    // are saved beside it.
    w.mnuProve_Click();
    if (ProveDialog* proof = w.proveDialog()) {
        proof->move(60, 120);
        QTest::qWait(4000);
        SaveScreen(QStringLiteral("editor-prove-flying.png"));
        if (!QTest::qWaitFor([proof] { return proof->done(); }, 900000)) std::printf("FAILED: the proof did not end\n");
        SaveScreen(QStringLiteral("editor-prove-level.png"));
        std::printf("proof:\n%s\n", qPrintable(proof->summary()));
        allOk = allOk && proof->flight(0).finished;
        if (proof->saveButton()->isEnabled()) {
            OnModal([](QWidget* box) {
                std::printf("saved: %s\n", qPrintable(static_cast<QMessageBox*>(box)->text()));
                ClickButton(box, QStringLiteral("OK"));
            });
            proof->saveButton()->click();
        }
        proof->close();
    } else {
        std::printf("FAILED: no proof\n");
        allOk = false;
    }

    // One more change, then New: the unsaved-changes question.
    pick(9);
    Drag(w, 12, 30, 12, 30);
    OnModal([](QWidget* box) {
        SaveScreen(QStringLiteral("editor-unsaved-prompt.png"));
        ClickButton(box, QStringLiteral("Cancel"));
    });
    Key(w, Qt::Key_N, Qt::ControlModifier);
    Key(w, Qt::Key_S, Qt::ControlModifier);

    // A starter level with the game's pictures at 200%.
    w.OpenMapFile(QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("data/maps/tuk_story/level_1.map")));
    Key(w, Qt::Key_G);
    Key(w, Qt::Key_Plus, Qt::ControlModifier);  // 150%
    Key(w, Qt::Key_Plus, Qt::ControlModifier);  // 200%
    Mouse(w.canvas(), QEvent::MouseMove, 6, 5, Qt::NoButton);
    std::printf("zoom %d%%, pictures %s\n", w.canvas()->zoomPercent(), w.canvas()->showsPictures() ? "on" : "off");
    SaveScreen(QStringLiteral("editor-pictures-200.png"));

    // Properties' browse button lists the game's tile sets with previews.
    OnModal([](QWidget* d) {
        auto* p = static_cast<PropertiesDialog*>(d);
        OnWindow(QStringLiteral("pictureChoice"), [p](QWidget* choice) {
            SaveScreen(QStringLiteral("editor-tile-sets.png"));
            ClickButton(choice, QStringLiteral("Cancel"));
            QTimer::singleShot(200, p, [p] { p->Command1->click(); });
        });
        p->Command4->click();
    });
    w.mnuSize_Click();

    std::printf("%s\n", allOk ? "walkthrough done" : "walkthrough FAILED");
    SetPrompts(nullptr);
    return allOk ? 0 : 1;
}
