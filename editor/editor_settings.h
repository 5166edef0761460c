// What the editor remembers between runs (QSettings) and where it finds the
// game: the recent files, the folder last used, the game folder and the game
// program for play-testing.
#pragma once

#include <QString>
#include <QStringList>

inline constexpr int kMaxRecentFiles = 8;

// Setting keys. "gameDir" names the game folder; "playTestProgram" the game
// program that Play-test starts (tests point it at a fake program).
inline constexpr const char* kGameDirKey = "gameDir";
inline constexpr const char* kPlayTestProgramKey = "playTestProgram";
inline constexpr const char* kRecentFilesKey = "recentFiles";
inline constexpr const char* kLastFolderKey = "lastFolder";

// --game-dir from the command line; it wins over the setting.
void SetGameDirOption(const QString& dir);

// The game folder: --game-dir, else the setting, else "gamedir" beside the
// editor's executable (where the build puts it), else the executable's own
// folder when it holds data/maps. Empty when none of them is a game folder.
QString GameFolder();

// The game program: the setting, else "tuklander" beside the editor.
QString GameProgram();

// Where file dialogs start: the folder last used, else the game folder's
// data/maps, else the editor's program folder.
QString StartFolder();
void RememberFolderOf(const QString& filePath);

// Most recent first, at most kMaxRecentFiles, no duplicates.
QStringList RecentFiles();
void AddRecentFile(const QString& path);
// Takes a file off the recent list (one that no longer exists).
void ForgetRecentFile(const QString& path);
