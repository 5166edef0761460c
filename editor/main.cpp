// tuklander-editor [--game-dir DIR] [FILE]: the map editor. A FILE on the
// command line is opened at start as File > Load... would open it; DIR is the
// game folder whose pictures the editor shows and checks names against.
#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

#include "editor_settings.h"
#include "main_window.h"

namespace {

const char* kUsage =
    "Usage: tuklander-editor [--game-dir DIR] [FILE]\n"
    "\n"
    "The map editor of Tuk Lander: draw and edit cave maps, check them, and\n"
    "play-test them in the game.\n"
    "\n"
    "  FILE            a map file to open at start\n"
    "  --game-dir DIR  the game folder whose pictures the editor shows and\n"
    "                  checks; default: the gameDir setting, else the first that\n"
    "                  holds data/ of \"gamedir\" beside this program (a build),\n"
    "                  ../share/games/tuklander and ../share/tuklander from the\n"
    "                  program's folder (an install)\n"
    "  --version       print the version and exit\n"
    "  --help          show this text and exit\n"
    "\n"
    "Qt's own options (-platform, -style ...) are accepted too.\n";

// Says why a FILE from the command line cannot be opened; empty when it can.
QString unopenableReason(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("no such file");
    if (info.isDir()) return QStringLiteral("is a folder, not a map file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("cannot be read: ") + file.errorString();
    return QString();
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before Qt starts, so they need no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tuklander-editor %s\n", TUK_EDITOR_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--game-dir") == 0) ++i;
    }
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TukLander"));
    QCoreApplication::setApplicationName(QStringLiteral("tuklander-editor"));
    // Wayland matches the window to its desktop entry (and icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tuklander.TukLander.Editor"));
    // QApplication has taken its own options out of argv by now.
    QString file;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QStringLiteral("--game-dir")) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tuklander-editor: --game-dir needs a folder\nTry 'tuklander-editor --help'.\n");
                return 2;
            }
            SetGameDirOption(QString::fromLocal8Bit(argv[++i]));
        } else if (arg.startsWith(QLatin1Char('-')) && arg != QStringLiteral("-")) {
            std::fprintf(stderr, "tuklander-editor: unknown option %s\nTry 'tuklander-editor --help'.\n", argv[i]);
            return 2;
        } else if (file.isEmpty()) {
            file = arg;
        } else {
            std::fprintf(stderr, "tuklander-editor: one map file at a time (%s and %s)\n", qPrintable(file), argv[i]);
            return 2;
        }
    }
    if (!file.isEmpty()) {
        const QString why = unopenableReason(file);
        if (!why.isEmpty()) {
            std::fprintf(stderr, "tuklander-editor: %s: %s\n", QFile::encodeName(file).constData(), qPrintable(why));
            return 1;
        }
    }
    MainWindow window;
    window.show();
    if (!file.isEmpty()) window.OpenMapFile(file);
    return app.exec();
}
