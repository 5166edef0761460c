// Where the editor finds the game folder from its own program folder: in a
// build tree (gamedir beside it), installed by the package (/usr/games beside
// /usr/share/games/tuklander), installed under another prefix
// (PREFIX/bin beside PREFIX/share/tuklander), and nowhere.
#include <gtest/gtest.h>

#include <QDir>
#include <QString>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "editor_settings.h"
#include "temp_dir.h"

namespace {

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

struct Layout {
    const char* name;
    const char* program;                      // the editor's folder
    std::initializer_list<const char*> made;  // folders that exist
    const char* expected;                     // the game folder, "" for none
};

TEST(GameFolderSearch, FindsTheFolderOfEachLayout) {
    const Layout layouts[] = {
        {"build tree", "build/release", {"build/release/gamedir/data/maps"}, "build/release/gamedir"},
        {"Debian package",
         "usr/games",
         {"usr/games", "usr/share/games/tuklander/data/maps"},
         "usr/share/games/tuklander"},
        {"other prefix", "opt/tuk/bin", {"opt/tuk/bin", "opt/tuk/share/tuklander/data"}, "opt/tuk/share/tuklander"},
        {"the build's folder wins over an install beside it",
         "p/bin",
         {"p/bin/gamedir/data", "p/share/games/tuklander/data"},
         "p/bin/gamedir"},
        {"a folder with maps of its own", "copy", {"copy/data/maps"}, "copy"},
        {"data/ alone beside the program is not taken", "lone", {"lone/data"}, ""},
        {"share/games without data/ is not a game folder", "q/games", {"q/games", "q/share/games/tuklander"}, ""},
        {"nothing", "empty/games", {"empty/games"}, ""},
    };
    for (const Layout& l : layouts) {
        support::TempDir root("editor-game-folder");
        for (const char* dir : l.made) std::filesystem::create_directories(root / dir);
        const QString found = FindGameFolder(q(root / l.program));
        const QString expected = *l.expected ? QDir::cleanPath(q(root / l.expected)) : QString();
        EXPECT_EQ(found.toStdString(), expected.toStdString()) << l.name;
    }
}

TEST(GameFolderSearch, CandidatesAreCleanAbsolutePathsInOrder) {
    const QStringList c = GameFolderCandidates(QStringLiteral("/usr/games"));
    ASSERT_EQ(c.size(), 4);
    EXPECT_EQ(c[0].toStdString(), "/usr/games/gamedir");
    EXPECT_EQ(c[1].toStdString(), "/usr/share/games/tuklander");
    EXPECT_EQ(c[2].toStdString(), "/usr/share/tuklander");
    EXPECT_EQ(c[3].toStdString(), "/usr/games");
}

// Prove Level's autopilot: beside the editor, in tools/ of a build tree, and
// where the package installs it (/usr/games/../libexec/tuklander).
TEST(AutopilotSearch, CandidatesCoverTheBuildAndTheInstall) {
    const QStringList c = AutopilotCandidates(QStringLiteral("/usr/games"));
    ASSERT_EQ(c.size(), 3);
    EXPECT_EQ(c[0].toStdString(), "/usr/games/autopilot");
    EXPECT_EQ(c[1].toStdString(), "/usr/games/tools/autopilot");
    EXPECT_EQ(c[2].toStdString(), "/usr/libexec/tuklander/autopilot");
}

}  // namespace
