/*
 * Resolves where the editor finds the game folder, the game program and the autopilot, and keeps
 * the recent files and last folder in QSettings. Each lookup takes an explicit value first (the
 * command-line option or a stored setting), then probes paths relative to ProgramFolder() in a
 * fixed order. The recent list is read, trimmed and written back on each change, so the stored
 * value stays short and has no duplicates. SetGameDirOption has to be called before GameFolder for
 * the option to count.
 */
#include "editor_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "editor_prompts.h"

namespace {

// Set from the command line; empty means no option was given, so GameFolder falls through to the
// setting.
QString gameDirOption;

// The empty check comes first because QDir of an empty string means the current folder, which
// could hold an unrelated data folder.
bool IsGameFolder(const QString& dir) { return !dir.isEmpty() && QFileInfo(QDir(dir).filePath("data")).isDir(); }

}  // namespace

void SetGameDirOption(const QString& dir) { gameDirOption = dir; }

QString GameFolder() {
    // The option is taken as given, without the data/ check the setting gets, and made absolute
    // against the current folder.
    if (!gameDirOption.isEmpty()) return QDir(gameDirOption).absolutePath();
    const QString set = QSettings().value(QString::fromLatin1(kGameDirKey)).toString();
    // A stored folder that no longer holds data/ is ignored, so a moved or deleted game folder
    // falls back to the search.
    if (IsGameFolder(set)) return QDir(set).absolutePath();
    return FindGameFolder(ProgramFolder());
}

QStringList GameFolderCandidates(const QString& programFolder) {
    const QDir dir(programFolder);
    // Order matters: FindGameFolder takes the first match and gives the last entry, the program
    // folder itself, the stricter data/maps test. cleanPath folds the ".." steps into plain
    // absolute paths.
    return {QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("gamedir"))),
            QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../share/games/tuklander"))),
            QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../share/tuklander"))),
            QDir::cleanPath(dir.absolutePath())};
}

QString FindGameFolder(const QString& programFolder) {
    const QStringList candidates = GameFolderCandidates(programFolder);
    for (const QString& dir : candidates) {
        // The program's own folder counts only with maps in it: data/ alone
        // there is too common a name to take as the game's.
        const bool self = dir == candidates.last();
        if (self ? QFileInfo(QDir(dir).filePath(QStringLiteral("data/maps"))).isDir() : IsGameFolder(dir)) return dir;
    }
    // Empty tells callers such as StartFolder that no candidate qualified.
    return QString();
}

QString GameProgram() {
    const QString set = QSettings().value(QString::fromLatin1(kPlayTestProgramKey)).toString();
    if (!set.isEmpty()) return set;
    // With no setting the program is assumed beside the editor; unlike the autopilot, it is not
    // checked to exist here.
    return QDir(ProgramFolder()).filePath(QStringLiteral("tuklander"));
}

QStringList AutopilotCandidates(const QString& programFolder) {
    const QDir dir(programFolder);
    return {QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("autopilot"))),
            QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("tools/autopilot"))),
            QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../libexec/tuklander/autopilot")))};
}

QString AutopilotProgram() {
    const QString set = QSettings().value(QString::fromLatin1(kAutopilotProgramKey)).toString();
    if (!set.isEmpty()) return set;
    // Only a regular file with the executable bit counts, so a folder named autopilot is passed
    // over.
    for (const QString& path : AutopilotCandidates(ProgramFolder())) {
        const QFileInfo info(path);
        if (info.isFile() && info.isExecutable()) return path;
    }
    return QString();
}

QString StartFolder() {
    const QString last = QSettings().value(QString::fromLatin1(kLastFolderKey)).toString();
    // A remembered folder that has since been removed is skipped.
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    const QString game = GameFolder();
    if (!game.isEmpty()) {
        const QString maps = QDir(game).filePath(QStringLiteral("data/maps"));
        if (QFileInfo(maps).isDir()) return maps;
    }
    return ProgramFolder();
}

void RememberFolderOf(const QString& filePath) {
    // Stores the file's folder, not the file, made absolute against the current folder, so
    // StartFolder reopens there.
    QSettings().setValue(QString::fromLatin1(kLastFolderKey), QFileInfo(filePath).absolutePath());
}

QStringList RecentFiles() {
    QStringList files = QSettings().value(QString::fromLatin1(kRecentFilesKey)).toStringList();
    while (files.size() > kMaxRecentFiles) files.removeLast();
    return files;
}

void ForgetRecentFile(const QString& path) {
    QStringList files = RecentFiles();
    // Compared in absolute form, the form AddRecentFile stores, so a relative path still matches
    // its entry.
    files.removeAll(QFileInfo(path).absoluteFilePath());
    QSettings().setValue(QString::fromLatin1(kRecentFilesKey), files);
}

void AddRecentFile(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList files = RecentFiles();
    // Removing before prepending moves a listed file to the front instead of listing it twice; for
    // example [a, b, c] plus b gives [b, a, c].
    files.removeAll(absolute);
    files.prepend(absolute);
    while (files.size() > kMaxRecentFiles) files.removeLast();
    QSettings().setValue(QString::fromLatin1(kRecentFilesKey), files);
}
