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
// "autopilotProgram" names the autopilot that Prove Level runs.
inline constexpr const char* kAutopilotProgramKey = "autopilotProgram";
inline constexpr const char* kRecentFilesKey = "recentFiles";
inline constexpr const char* kLastFolderKey = "lastFolder";

// --game-dir from the command line; it wins over the setting.
void SetGameDirOption(const QString& dir);

// The game folder: --game-dir, else the setting, else the first game folder
// of GameFolderCandidates(ProgramFolder()). Empty when none is one.
QString GameFolder();

// Where an editor in programFolder looks for the game folder, in order:
// "gamedir" beside it (a build tree), ../share/games/tuklander (the Debian
// package: /usr/games beside /usr/share/games) and ../share/tuklander (any
// other prefix), then the folder itself when it holds data/maps.
QStringList GameFolderCandidates(const QString& programFolder);
// The first candidate that holds data/ (data/maps for the folder itself),
// as a clean absolute path; empty when none does.
QString FindGameFolder(const QString& programFolder);

// The game program: the setting, else "tuklander" beside the editor.
QString GameProgram();

// Where an editor in programFolder looks for the autopilot, in order:
// beside it, in tools/ below it (a build tree) and in
// ../libexec/tuklander (installed).
QStringList AutopilotCandidates(const QString& programFolder);
// The autopilot: the setting, else the first candidate that is a program;
// empty when there is none.
QString AutopilotProgram();

// Where file dialogs start: the folder last used, else the game folder's
// data/maps, else the editor's program folder.
QString StartFolder();
void RememberFolderOf(const QString& filePath);

// Most recent first, at most kMaxRecentFiles, no duplicates.
QStringList RecentFiles();
void AddRecentFile(const QString& path);
// Takes a file off the recent list (one that no longer exists).
void ForgetRecentFile(const QString& path);
