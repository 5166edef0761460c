// One executable for the editor's window tests; each suite is its own
// QtTest class so a failure names the window it happened in.
#include <QApplication>

#include "ui_test_support.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failures = 0;
    failures += RunCanvasTests(argc, argv);
    failures += RunDialogTests(argc, argv);
    failures += RunCommandTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
