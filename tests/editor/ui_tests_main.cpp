// One executable for the editor's window tests; each suite is its own
// QtTest class so a failure names the window it happened in.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "ui_test_support.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The editor's settings go to a folder of this run, never the user's.
    QTemporaryDir settings;
    QCoreApplication::setOrganizationName(QStringLiteral("TukLanderTests"));
    QCoreApplication::setApplicationName(QStringLiteral("editor_ui_tests"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    int failures = 0;
    failures += RunCanvasTests(argc, argv);
    failures += RunDialogTests(argc, argv);
    failures += RunCommandTests(argc, argv);
    failures += RunEditingTests(argc, argv);
    failures += RunNavigationTests(argc, argv);
    failures += RunExportPackTests(argc, argv);
    failures += RunAutopilotRunTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
