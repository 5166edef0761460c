// Paints a small level in the real editor window with mouse events, then
// saves screenshots of the whole X screen: the main window, the Properties
// dialog, the Map Source view and Export Pack. Run under an X server (see
// scripts/editor-screenshots.sh): editor_screenshots OUTDIR
// With --grab-screen PNG it only saves what the X screen shows, so the script
// can also photograph a separately started tuklander-editor.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <cstdio>

#include "canvas.h"
#include "export_pack_dialog.h"
#include "main_window.h"
#include "map_document.h"
#include "map_file.h"

namespace {

QString outDir;

void Mouse(QWidget* w, QEvent::Type type, int cx, int cy, Qt::MouseButton button, Qt::MouseButtons held) {
    const QPoint pos(cx * 16 + 8, cy * 16 + 8);
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    QApplication::processEvents();
}

// A left-button drag through the cells of a straight line.
void Drag(MDIForm1& w, int tile, int x0, int y0, int x1, int y1) {
    w.tileItem(tile)->trigger();
    Form1* c = w.canvas();
    Mouse(c, QEvent::MouseButtonPress, x0, y0, Qt::LeftButton, Qt::LeftButton);
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 1; i <= steps; ++i)
        Mouse(c, QEvent::MouseMove, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, Qt::NoButton,
              Qt::LeftButton);
    Mouse(c, QEvent::MouseButtonRelease, x1, y1, Qt::LeftButton, Qt::NoButton);
}

void Click(MDIForm1& w, int tile, int x, int y) { Drag(w, tile, x, y, x, y); }

bool SaveScreen(const QString& name) {
    QApplication::processEvents();
    QTest::qWait(250);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    const QString path = QDir(outDir).filePath(name);
    const bool ok = shot.save(path);
    std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "FAILED", qPrintable(path), shot.width(), shot.height());
    return ok;
}

// Grabs the screen while a modal dialog is up, then closes it.
void ShotOfNextDialog(const QString& name, bool* ok) {
    QTimer::singleShot(400, [name, ok] {
        *ok = SaveScreen(name);
        if (QWidget* d = QApplication::activeModalWidget()) d->close();
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc == 3 && QString::fromLatin1(argv[1]) == QStringLiteral("--grab-screen")) {
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        const bool ok = shot.save(QString::fromLocal8Bit(argv[2]));
        std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "FAILED", argv[2], shot.width(), shot.height());
        return ok ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: editor_screenshots OUTDIR | --grab-screen PNG\n");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);

    MDIForm1 w;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return 1;

    // A walled cave with an entry, platforms, keys, enemies and an exit.
    w.FillMap(1);
    for (int y = 1; y <= 10; ++y) Drag(w, 0, 1, y, 14, y);
    Drag(w, 1, 5, 1, 5, 6);
    Drag(w, 1, 10, 5, 10, 10);
    Click(w, 4, 2, 2);
    Click(w, 2, 2, 10);
    Click(w, 3, 3, 10);
    Click(w, 9, 7, 2);
    Click(w, 9, 12, 3);
    Click(w, 9, 8, 9);
    Click(w, 6, 3, 6);
    Click(w, 7, 12, 7);
    Click(w, 8, 7, 6);
    Click(w, 5, 13, 10);
    w.tileItem(1)->trigger();
    Mouse(w.canvas(), QEvent::MouseMove, 7, 2, Qt::NoButton, Qt::NoButton);  // hover caption

    bool ok = SaveScreen(QStringLiteral("editor-main.png"));
    ok = w.grab().save(QDir(outDir).filePath(QStringLiteral("editor-main-window.png"))) && ok;

    bool dialogOk = false;
    ShotOfNextDialog(QStringLiteral("editor-properties.png"), &dialogOk);
    w.mnuSize_Click();
    ok = ok && dialogOk;

    dialogOk = false;
    ShotOfNextDialog(QStringLiteral("editor-source.png"), &dialogOk);
    w.mnuInfo_Click();
    ok = ok && dialogOk;

    const SaveResult saved = SaveMapFile(QDir(outDir).filePath(QStringLiteral("painted.map")).toStdString());
    std::printf("%s painted.map\n", saved.ok ? "wrote" : saved.reason.c_str());

    // Export Pack with the painted map and two campaign levels, proved by
    // the autopilot when TUK_SHOT_AUTOPILOT and TUK_SHOT_GAMEDIR name it and
    // a game folder.
    {
        const QString painted = QDir(outDir).absoluteFilePath(QStringLiteral("painted.map"));
        ExportPackDialog d(painted, qEnvironmentVariable("TUK_SHOT_AUTOPILOT"),
                           qEnvironmentVariable("TUK_SHOT_GAMEDIR"), &w);
        QTest::keyClicks(d.titleEdit(), QStringLiteral("Cave Tour"));
        d.authorEdit()->setText(QStringLiteral("Ana Pilot"));
        d.licenceEdit()->setText(QStringLiteral("CC-BY-SA-4.0"));
        d.addMap(QStringLiteral(TUK_SOURCE_DIR "/levels/tuk_story/level_1.map"));
        d.addOpenMap();
        d.addMap(QStringLiteral(TUK_SOURCE_DIR "/levels/tuk_story/level_5.map"));
        d.show();
        if (!qEnvironmentVariable("TUK_SHOT_AUTOPILOT").isEmpty()) {
            d.proveLevels();
            if (!QTest::qWaitFor([&d] { return !d.proving(); }, 600000)) std::printf("the proof did not end\n");
        }
        ok = SaveScreen(QStringLiteral("editor-export-pack.png")) && ok;
    }

    // A second entry: the Check Level dock points at both.
    Click(w, 4, 12, 9);
    w.mnuCheck_Click();
    w.checkList()->setCurrentRow(0);
    // A selection copied and its paste following the mouse.
    w.toolAction(Tool::Select)->trigger();
    Mouse(w.canvas(), QEvent::MouseButtonPress, 6, 7, Qt::LeftButton, Qt::LeftButton);
    Mouse(w.canvas(), QEvent::MouseMove, 8, 9, Qt::NoButton, Qt::LeftButton);
    Mouse(w.canvas(), QEvent::MouseButtonRelease, 8, 9, Qt::LeftButton, Qt::NoButton);
    w.mnuCopy_Click();
    w.mnuPaste_Click();
    Mouse(w.canvas(), QEvent::MouseMove, 11, 2, Qt::NoButton, Qt::NoButton);
    ok = SaveScreen(QStringLiteral("editor-selection.png")) && ok;
    w.canvas()->cancelDrag();

    // A program is no map: one message, the open map stays.
    dialogOk = false;
    ShotOfNextDialog(QStringLiteral("editor-not-a-map.png"), &dialogOk);
    w.OpenMapFile(QCoreApplication::applicationFilePath());
    ok = ok && dialogOk;

    // A campaign map, fitted to the window.
    w.OpenMapFile(QStringLiteral(TUK_SOURCE_DIR "/levels/tuk_story/level_5.map"));
    w.zoomToFit();
    ok = SaveScreen(QStringLiteral("editor-fit.png")) && ok;
    return ok && saved.ok ? 0 : 1;
}
