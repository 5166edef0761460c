// Map > Prove Level with the real autopilot and game folder: a campaign map
// is proved with the figures its recorded flights measured, a map whose exit
// cannot be reached says so, and a proof can be cancelled.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <string>

#include "editor_settings.h"
#include "level_proof.h"
#include "main_window.h"
#include "map_document.h"
#include "prove_dialog.h"
#include "ui_test_support.h"

namespace {

constexpr int kFlightTimeoutMs = 600000;

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The line of tests/replays/campaign_stats.jsonl for `level`.
std::string CampaignStats(int level) {
    const QByteArray all = FileBytes(QStringLiteral(TUK_SOURCE_DIR "/tests/replays/campaign_stats.jsonl"));
    const QByteArray prefix = "{\"level\":" + QByteArray::number(level) + ",";
    for (const QByteArray& line : all.split('\n'))
        if (line.startsWith(prefix)) return line.toStdString();
    return {};
}

// A field of a flat JSON line, as written.
QString Field(const std::string& line, const char* name) {
    const std::string key = std::string("\"") + name + "\":";
    const size_t at = line.find(key);
    if (at == std::string::npos) return {};
    const size_t end = line.find_first_of(",}", at + key.size());
    return QString::fromStdString(line.substr(at + key.size(), end - at - key.size()));
}

}  // namespace

class ProveLevelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedFakePrompts> prompts;
    std::unique_ptr<MainWindow> window;
    QTemporaryDir tmp;

    // Starts Prove Level and waits for both flights; nullptr when no proof
    // started or it did not end in time.
    ProveDialog* proveAndWait() {
        window->mnuProve_Click();
        ProveDialog* d = window->proveDialog();
        if (!d || !QTest::qWaitFor([d] { return d->done(); }, kFlightTimeoutMs)) return nullptr;
        return d;
    }

private slots:
    void init() {
        mapDoc = MapDocument{};
        prompts = std::make_unique<ScopedFakePrompts>();  // clears the settings
        QSettings().setValue(QString::fromLatin1(kAutopilotProgramKey), QStringLiteral(TUK_AUTOPILOT_EXE));
        QSettings().setValue(QString::fromLatin1(kGameDirKey), QStringLiteral(TUK_GAMEDIR));
        window = std::make_unique<MainWindow>();
        window->show();
    }
    void cleanup() {
        window.reset();
        prompts.reset();
    }

    // The HARD flight measures what the campaign's recording measured, and
    // both flights saved beside the map are the recorded replays.
    void aCampaignLevelIsProvedWithItsRecordedFigures() {
        const QString map = tmp.filePath(QStringLiteral("level_5.map"));
        QVERIFY(QFile::copy(QStringLiteral(TUK_SOURCE_DIR "/levels/tuk_story/level_5.map"), map));
        QVERIFY(window->OpenMapFile(map));
        ProveDialog* d = proveAndWait();
        QVERIFY(d);
        const std::string expected = CampaignStats(5);
        QVERIFY(!expected.empty());
        const ProofFlight& hard = d->flight(0);
        QVERIFY2(hard.finished, qPrintable(d->summary()));
        QCOMPARE(QString::number(hard.passes), Field(expected, "passes"));
        QCOMPARE(QString::fromStdString(ProofFigure(hard.fuelUsed, 2)), Field(expected, "fuelUsed"));
        QCOMPARE(QString::fromStdString(ProofFigure(hard.lowestFuel, 2)), Field(expected, "lowestFuel"));
        QCOMPARE(QString::fromStdString(ProofFigure(hard.closestWall, 1)), Field(expected, "closestWall"));
        QCOMPARE(QString::fromStdString(ProofFigure(hard.closestEnemy, 1)), Field(expected, "closestEnemy"));
        QCOMPARE(QString::number(hard.landings), Field(expected, "landings"));
        QCOMPARE(QString::number(hard.crashCount), Field(expected, "crashes"));
        QVERIFY2(d->flight(1).finished, qPrintable(d->summary()));
        QCOMPARE(d->flight(1).delay, 12);

        // What the dialog shows: both flights and a label.
        const QString shown = d->summary();
        QVERIFY2(shown.contains(QStringLiteral("finished in %1 passes").arg(hard.passes)), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Difficulty: ") +
                                QString::fromStdString(DifficultyLabel(hard, d->flight(1)))),
                 qPrintable(shown));

        // Saved beside the map: the flights are the campaign's recordings.
        QVERIFY(d->saveButton()->isEnabled());
        d->saveButton()->click();
        QCOMPARE(prompts->notes.size(), 1);
        QCOMPARE(prompts->notes[0].icon, QMessageBox::Information);
        const QDir proof(tmp.filePath(QStringLiteral("level_5.proof")));
        QCOMPARE(FileBytes(proof.filePath(QStringLiteral("hard.txt"))),
                 FileBytes(QStringLiteral(TUK_SOURCE_DIR "/tests/replays/campaign_05_hard.txt")));
        QCOMPARE(FileBytes(proof.filePath(QStringLiteral("late.txt"))),
                 FileBytes(QStringLiteral(TUK_SOURCE_DIR "/tests/replays/campaign_05_late.txt")));
        QCOMPARE(FileBytes(proof.filePath(QStringLiteral("flown.map"))), FileBytes(map));
        QVERIFY(FileBytes(proof.filePath(QStringLiteral("hard.args"))).contains("--difficulty 0 --map "));
        QVERIFY(FileBytes(proof.filePath(QStringLiteral("hard.jsonl"))).contains("\"event\":\"end\""));
    }

    // A closed room around the exit: the flight stops at once and names the
    // exit's cell; the late flight is not flown.
    void anUnreachableExitIsNamed() {
        const QString map = tmp.filePath(QStringLiteral("walled.map"));
        std::string s = "16 12\r\n0.0100\r\nWalled\r\nt_cave\r\nb_cave\r\ne_rock\r\n1 6\r\n0 0\r\n";
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 16; ++x) {
                int code = (x == 0 || y == 0 || x == 15 || y == 11) ? 1 : 0;
                if (x >= 11 && x <= 14 && y >= 7 && y <= 10) code = 1;  // the walled room
                if (x == 13 && y == 9) code = 5;                        // its exit
                if (x == 2 && y == 2) code = 4;
                if (x == 2 && y == 3) code = 2;
                if (x == 3 && y == 3) code = 3;
                s += std::to_string(code) + " ";
            }
            s += "\r\n";
        }
        QFile f(map);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(s.c_str());
        f.close();
        QVERIFY(window->OpenMapFile(map));
        ProveDialog* d = proveAndWait();
        QVERIFY(d);
        QVERIFY(d->flight(0).ended);
        QVERIFY(!d->flight(0).finished);
        QCOMPARE(QString::fromStdString(ProofFailure(d->flight(0))),
                 QStringLiteral("no way to the exit at cell 13, 9"));
        QVERIFY(!d->flight(1).ended);
        const QString shown = d->summary();
        QVERIFY2(shown.contains(QStringLiteral("not finished: no way to the exit at cell 13, 9")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Difficulty: Not proved")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("not flown")), qPrintable(shown));
    }

    void aProofCanBeCancelled() {
        QVERIFY(window->OpenMapFile(QStringLiteral(TUK_SOURCE_DIR "/levels/tuk_story/level_5.map")));
        window->mnuProve_Click();
        ProveDialog* d = window->proveDialog();
        QVERIFY(d);
        QVERIFY(d->running());
        QProcess* p = d->findChild<QProcess*>(QStringLiteral("proveProcess"));
        QVERIFY(p);
        QVERIFY(p->waitForStarted(10000));
        // Prove Level again while it flies brings the same proof forward.
        window->mnuProve_Click();
        QCOMPARE(window->proveDialog(), d);
        d->cancel();
        QVERIFY(!d->running());
        QVERIFY(d->done());
        QVERIFY(d->summary().startsWith(QStringLiteral("Cancelled.")));
        QVERIFY(!d->saveButton()->isEnabled());
    }

    // No autopilot: one message names where it was looked for.
    void aMissingAutopilotIsReported() {
        QSettings().setValue(QString::fromLatin1(kAutopilotProgramKey), tmp.filePath(QStringLiteral("no-autopilot")));
        window->mnuProve_Click();
        QVERIFY(!window->proveDialog());
        QCOMPARE(prompts->notes.size(), 1);
        QVERIFY(prompts->notes[0].text.startsWith(QStringLiteral("The autopilot was not found")));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QCoreApplication::setOrganizationName(QStringLiteral("TukLanderTests"));
    QCoreApplication::setApplicationName(QStringLiteral("editor_proof_tests"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    ProveLevelTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_prove_level_ui.moc"
