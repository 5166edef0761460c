// tuklander-editor [FILE]: the map editor. A FILE on the command line is
// opened at start as File > Load... would open it.
#include <QApplication>

#include "main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    // QApplication has taken its own options out of argv by now.
    if (argc > 1) window.OpenMapFile(QString::fromLocal8Bit(argv[1]));
    return app.exec();
}
