// tuklander-editor [--game-dir DIR] [FILE]: the map editor. A FILE on the
// command line is opened at start as File > Load... would open it; DIR is the
// game folder whose pictures the editor shows and checks names against.
#include <QApplication>

#include "editor_settings.h"
#include "main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TukLander"));
    QCoreApplication::setApplicationName(QStringLiteral("tuklander-editor"));
    // QApplication has taken its own options out of argv by now.
    QString file;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QStringLiteral("--game-dir") && i + 1 < argc) {
            SetGameDirOption(QString::fromLocal8Bit(argv[++i]));
        } else if (file.isEmpty()) {
            file = arg;
        }
    }
    MainWindow window;
    window.show();
    if (!file.isEmpty()) window.OpenMapFile(file);
    return app.exec();
}
