// File > Export Pack: choosing and ordering maps, proving them with a fake
// autopilot, the warning for a level that failed its proof, writing the zip
// and the folder, and the metadata remembered for next time.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "editor_settings.h"
#include "export_pack_dialog.h"
#include "main_window.h"
#include "map_document.h"
#include "map_file.h"
#include "ui_test_support.h"
#include "zip_reader.h"

namespace {

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteScript(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) return false;
    f.close();
    return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The autopilot's part as Export Pack sees it: a finished flight whose
// passes are the map's size in bytes, or, for a map titled "Blocked", an
// exit it cannot reach. Each flight's difficulty is logged.
QByteArray FakeAutopilot(const QString& log, const QString& extra = QString()) {
    return "#!/bin/sh\n"
           "while [ $# -gt 0 ]; do case \"$1\" in --map) map=\"$2\"; shift;; --difficulty) d=\"$2\"; shift;; esac; "
           "shift; done\n"
           "echo \"$d\" >> '" +
           QFile::encodeName(log) + "'\n" + extra.toUtf8() +
           "\nif sed -n 3p \"$map\" | grep -q Blocked; then\n"
           "  echo '{\"event\":\"unreachable\",\"what\":\"exit\",\"cellX\":13,\"cellY\":9}'\n"
           "  echo '{\"event\":\"end\",\"finished\":false,\"passes\":7,\"status\":1}'\n"
           "else\n"
           "  echo '{\"event\":\"progress\",\"passes\":600,\"keysLeft\":1,\"keysTotal\":2}'\n"
           "  echo \"{\\\"event\\\":\\\"end\\\",\\\"finished\\\":true,\\\"passes\\\":$(wc -c < \"$map\"),"
           "\\\"status\\\":0}\"\n"
           "fi\n";
}

}  // namespace

class ExportPackTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedFakePrompts> prompts;
    std::unique_ptr<QTemporaryDir> tmp;

    QString path(const char* name) const { return tmp->filePath(QString::fromLatin1(name)); }

    QString saveMap(const char* name, const char* title, int width) {
        MapDocument doc;
        doc.mapTitle = title;
        doc.mapWidth = int16_t(width);
        const QString p = path(name);
        return SaveMapFile(QFile::encodeName(p).toStdString(), doc).ok ? p : QString();
    }

private slots:
    void init() {
        prompts = std::make_unique<ScopedFakePrompts>();  // also clears the settings
        tmp = std::make_unique<QTemporaryDir>();
    }
    void cleanup() {
        tmp.reset();
        prompts.reset();
    }

    void mapsAreProvedOrderedAndExported() {
        const QString alpha = saveMap("alpha.map", "Alpha", 16), gamma = saveMap("gamma.map", "Gamma", 30),
                      blocked = saveMap("blocked.map", "Blocked", 20);
        QVERIFY(!alpha.isEmpty() && !gamma.isEmpty() && !blocked.isEmpty());
        QVERIFY(WriteScript(path("autopilot.sh"), FakeAutopilot(path("flights.log"))));
        QFile junk(path("junk.map"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray("\x7f"
                              "ELF",
                              4) +
                   QByteArray(40, '\0'));
        junk.close();

        ExportPackDialog d(alpha, path("autopilot.sh"), tmp->path());
        d.show();
        QVERIFY(d.addOpenMap());
        d.addMap(blocked);
        d.addMap(gamma);
        d.addMap(path("junk.map"));  // not a map: refused with a note
        QCOMPARE(prompts->notes.size(), 1);
        QVERIFY(prompts->notes[0].text.startsWith(QStringLiteral("junk.map cannot be added.")));
        d.moveLevel(2, -1);
        d.moveLevel(0, -1);  // already first: nothing moves
        QCOMPARE(d.levels().size(), size_t(3));
        QCOMPARE(d.levels()[0].mapPath, alpha);
        QCOMPARE(d.levels()[1].mapPath, gamma);
        QCOMPARE(d.levels()[2].mapPath, blocked);

        // The id follows the title until it is typed in.
        QTest::keyClicks(d.titleEdit(), QStringLiteral("Test Caves 2"));
        QCOMPARE(d.idEdit()->text(), QStringLiteral("test_caves_2"));
        d.authorEdit()->setText(QStringLiteral("Ana"));

        d.proveLevels();
        QVERIFY(d.proving());
        QVERIFY(QTest::qWaitFor([&d] { return !d.proving(); }, 30000));
        QCOMPARE(FileBytes(path("flights.log")), QByteArray("0\n0\n0\n"));  // each on HARD
        const long long alphaPasses = QFileInfo(alpha).size(), gammaPasses = QFileInfo(gamma).size();
        QCOMPARE(d.levels()[0].proof, ExportPackDialog::Proof::Proved);
        QCOMPARE(d.levels()[0].target, alphaPasses);
        QCOMPARE(d.levels()[1].target, gammaPasses);
        QCOMPARE(d.levels()[2].proof, ExportPackDialog::Proof::Failed);
        QCOMPARE(d.levels()[2].target, 0LL);
        QCOMPARE(d.levels()[2].note, QStringLiteral("no way to the exit at cell 13, 9"));
        QVERIFY2(d.stateText().contains(QStringLiteral("1 of 3 levels could not be proved")),
                 qPrintable(d.stateText()));

        // The failed level is named before anything is written; No writes
        // nothing.
        const QString zip = path("out/caves.zip");
        QVERIFY(QDir().mkpath(path("out")));
        prompts->answers = {Answer::No};
        QVERIFY(!d.exportZip(zip));
        QCOMPARE(prompts->asked.size(), 1);
        QVERIFY2(prompts->asked[0].text.contains(QStringLiteral("Level 3 (blocked.map): no way to the exit")),
                 qPrintable(prompts->asked[0].text));
        QVERIFY(QDir(path("out")).isEmpty());

        prompts->answers = {Answer::Yes};
        QVERIFY(d.exportZip(zip));
        std::vector<ziptest::Entry> entries;
        std::string error;
        QVERIFY2(ziptest::ReadZip(FileBytes(zip).toStdString(), entries, error), error.c_str());
        QCOMPARE(entries.size(), size_t(4));
        QCOMPARE(QString::fromStdString(entries[0].name), QStringLiteral("test_caves_2/pack.ini"));
        const std::string ini = entries[0].bytes;
        QVERIFY2(ini.find("title = Test Caves 2\nauthor = Ana\n") != std::string::npos, ini.c_str());
        QVERIFY2(ini.find("[targets]\n1 = " + std::to_string(alphaPasses) + "\n2 = " + std::to_string(gammaPasses) +
                          "\n") != std::string::npos,
                 ini.c_str());
        QVERIFY2(ini.find("3 = ") == ini.rfind("3 = level_3.map"), ini.c_str());  // no target for level 3
        QCOMPARE(QByteArray::fromStdString(entries[2].bytes), FileBytes(gamma));

        // A map saved again after its proof loses its target time, with a word.
        QVERIFY(!saveMap("gamma.map", "Gamma changed", 30).isEmpty());
        prompts->answers = {Answer::Yes};
        QVERIFY(d.exportZip(zip));
        QVERIFY2(prompts->asked.last().text.contains(QStringLiteral("Level 2 (gamma.map) changed since it was proved")),
                 qPrintable(prompts->asked.last().text));
        QVERIFY2(ziptest::ReadZip(FileBytes(zip).toStdString(), entries, error), error.c_str());
        QVERIFY2(entries[0].bytes.ends_with("[targets]\n1 = " + std::to_string(alphaPasses) + "\n"),
                 entries[0].bytes.c_str());
        QCOMPARE(d.levels()[1].proof, ExportPackDialog::Proof::None);

        // The folder, and the same folder again only when replacing is allowed.
        prompts->answers = {Answer::Yes};
        QVERIFY(d.exportFolder(path("out")));
        QCOMPARE(FileBytes(path("out/test_caves_2/level_3.map")), FileBytes(blocked));
        d.removeLevel(2);
        prompts->answers = {Answer::No};  // keep the pack that is there
        QVERIFY(!d.exportFolder(path("out")));
        QVERIFY(QFile::exists(path("out/test_caves_2/level_3.map")));
        prompts->answers = {Answer::Yes};
        QVERIFY(d.exportFolder(path("out")));
        QVERIFY(!QFile::exists(path("out/test_caves_2/level_3.map")));
        QCOMPARE(prompts->notes.last().icon, QMessageBox::Information);

        // A new dialog starts from what was exported last.
        d.close();
        ExportPackDialog again(QString(), path("autopilot.sh"), tmp->path());
        QCOMPARE(again.titleEdit()->text(), QStringLiteral("Test Caves 2"));
        QCOMPARE(again.idEdit()->text(), QStringLiteral("test_caves_2"));
        QCOMPARE(again.authorEdit()->text(), QStringLiteral("Ana"));
        // The id keeps following a title it was suggested by, but not one typed in.
        QTest::keyClicks(again.titleEdit(), QStringLiteral(" X"));
        QCOMPARE(again.idEdit()->text(), QStringLiteral("test_caves_2_x"));
        again.idEdit()->setText(QStringLiteral("mine"));
        QTest::keyClicks(again.titleEdit(), QStringLiteral("Y"));
        QCOMPARE(again.idEdit()->text(), QStringLiteral("mine"));
        QVERIFY(!again.addOpenMap());
        QVERIFY(!again.findChild<QPushButton*>(QStringLiteral("packAddOpen"))->isEnabled());
    }

    // What the checks refuse is listed and nothing is written.
    void anInvalidPackIsRefusedWithItsProblems() {
        ExportPackDialog d{QString(), QString(), QString()};
        d.idEdit()->setText(QStringLiteral("Bad Id"));
        QVERIFY(!d.exportZip(path("p.zip")));
        QCOMPARE(prompts->notes.size(), 1);
        const QString text = prompts->notes[0].text;
        QVERIFY2(text.contains(QStringLiteral("The id may only hold")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("The pack needs a title.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("The pack has no levels.")), qPrintable(text));
        QVERIFY(!QFile::exists(path("p.zip")));
    }

    void aProofCanBeCancelled() {
        const QString alpha = saveMap("alpha.map", "Alpha", 16);
        QVERIFY(WriteScript(path("slow.sh"), FakeAutopilot(path("flights.log"), QStringLiteral("exec sleep 30"))));
        ExportPackDialog d(alpha, path("slow.sh"), tmp->path());
        QVERIFY(d.addOpenMap());
        d.proveLevels();
        QVERIFY(d.proving());
        const QString log = path("flights.log");
        QVERIFY(QTest::qWaitFor([&log] { return QFile::exists(log); }, 10000));  // it is flying
        auto* add = d.findChild<QPushButton*>(QStringLiteral("packAddMap"));
        QVERIFY(!add->isEnabled());  // the list stays as it is while the levels are flown
        d.cancelProof();
        QVERIFY(!d.proving());
        QVERIFY(add->isEnabled());
        QCOMPARE(d.levels()[0].proof, ExportPackDialog::Proof::None);
        QCOMPARE(d.levels()[0].target, 0LL);
        QVERIFY(d.stateText().startsWith(QStringLiteral("Cancelled")));
    }

    // File > Export Pack opens the dialog with the saved open map on offer.
    void theMenuOpensTheDialog() {
        const QString alpha = saveMap("alpha.map", "Alpha", 16);
        MainWindow window;
        QVERIFY(window.OpenMapFile(alpha));
        bool offered = false;
        OnNextModal([&offered](QDialog* dialog) {
            auto* d = qobject_cast<ExportPackDialog*>(dialog);
            offered = d && d->findChild<QPushButton*>(QStringLiteral("packAddOpen"))->isEnabled();
            dialog->reject();
        });
        window.findChild<QAction*>(QStringLiteral("mnuExportPack"))->trigger();
        QVERIFY(offered);
    }
};

int RunExportPackTests(int argc, char** argv) {
    ExportPackTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_export_pack_ui.moc"
