// The pack in play, --pack, the chooser's rows and the progress files.
#include "shell/pack_session.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/system/file_streams.h"
#include "platform/system/trace.h"
#include "shell/shell_state.h"

namespace {

// How many slot_N.sav files are copied for a pack, numbered 1 to 5.
constexpr int kSaveSlots = 5;

// For id "moon" this is the user's folder followed by "/progress/moon.txt".
std::string progressPath(const std::string& id) {
    return sysUserFolder() + "/progress/" + id + ".txt";
}

// The pack's bonus pictures as showLogo takes them.
std::string underPack(const PackEntry& pack, const std::string& file) {
    return pack.gamePath() + "/" + file;
}

// Games are saved only over the slots a saves folder holds. The campaign's
// five come with the game; another pack's folder in the user's data folder
// gets copies of them (each a game at the start of level 1) the first time
// the pack is played. Runs without a user's folder leave the game folder
// alone and have no slots for the pack.
void giveSaveSlots(const std::string& folder) {
    // Without a user's folder nothing is made or copied.
    if (!sysHasUserFolder()) return;
    // The folder given ends in '/', as the saves folders set in usePack do, so the slot names are
    // joined without a separator.
    const std::string dir = sysUserFolder() + "/" + folder;
    std::string why;
    if (!sysMakeFolders(dir, &why)) {
        std::fprintf(stderr, "tuklander: cannot make %s: %s\n", dir.c_str(), why.c_str());
        return;
    }
    for (int n = 1; n <= kSaveSlots; ++n) {
        const std::string name = "slot_" + std::to_string(n) + ".sav";
        std::vector<uint8_t> bytes;
        // A slot already present is never overwritten, so a pack's saved games survive later
        // plays. A slot the game folder cannot supply is skipped.
        if (sysIsFile(dir + name) ||
            !sysReadFileQuiet(sysGameFolder() + "/data/saves/" + name, bytes, FileKind::Save, &why))
            continue;
        // A failed write is reported, and the remaining slots are still tried.
        if (!writeFileAtomic(dir + name, bytes.data(), bytes.size(), &why))
            std::fprintf(stderr, "tuklander: cannot write %s: %s\n", (dir + name).c_str(),
                         why.c_str());
    }
}

}  // namespace

bool usePack(const PackEntry& pack) {
    // The check comes before any field of the session is touched, so a broken pack leaves the
    // session as it was.
    if (!pack.broken.empty() || !pack.ini.ok()) return false;
    SessionView& s = shellSession;
    s.packName = pack.folder;
    s.packDir = pack.gamePath();
    s.packLevels = pack.ini.levels;
    s.maxLevel = int(pack.ini.levels.size());
    s.packBonus.clear();
    // Each bonus picture is stored under its level number as a path inside the pack's folder.
    for (const auto& [level, file] : pack.ini.bonus) s.packBonus[level] = underPack(pack, file);
    s.packOwnBonus = !pack.ini.bonus.empty();
    s.packTargets = pack.ini.targets;
    // Only a chosen pack is traced: runs that choose none trace as before.
    traceEvent("pack", JsonObject()
                           .add("id", pack.folder)
                           .add("version", pack.ini.version)
                           .add("levels", s.maxLevel)
                           .add("dir", s.packDir));
    // Only the game's own campaign pack keeps data/saves/; every other pack gets a subfolder named
    // after it.
    const bool campaign = !pack.userPack && pack.folder == kCampaignPackId;
    s.saveFolder = campaign ? "data/saves/" : "data/saves/" + pack.folder + "/";
    if (!campaign) giveSaveSlots(s.saveFolder);
    return true;
}

void usePackFromCommandLine(const std::string& id) {
    PackEntry pack;
    if (!findPack(id, pack)) {
        std::fprintf(stderr, "tuklander: --pack %s: no such pack in %s/data/maps%s\n", id.c_str(),
                     sysGameFolder().c_str(),
                     sysUserFolder().empty() ? "" : (" or " + sysUserFolder() + "/packs").c_str());
        sysExit(1);
    }
    if (!usePack(pack)) {
        std::fprintf(stderr, "tuklander: --pack %s cannot be played: %s\n", id.c_str(),
                     pack.broken.c_str());
        sysExit(1);
    }
}

bool packChooserWanted() {
    const RunOptions& o = runOptions();
    // Headless, scripted and --pack runs never open the chooser, nor does a run with only one
    // pack.
    if (o.headless || !o.inputScript.empty() || !o.pack.empty()) return false;
    return discoverPacks().size() > 1;
}

// The file holds "highest=N"; for "highest=7\n" this returns 7. A missing file, another form or a
// negative N gives 0, and N is clamped to MAX_LEVEL_NUMBER.
int packProgress(const std::string& id) {
    if (sysUserFolder().empty()) return 0;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!sysReadFileQuiet(progressPath(id), bytes, FileKind::Name, &why)) return 0;
    const std::string text(bytes.begin(), bytes.end());
    int level = 0;
    if (std::sscanf(text.c_str(), "highest=%d", &level) != 1 || level < 0) return 0;
    return level > MAX_LEVEL_NUMBER ? MAX_LEVEL_NUMBER : level;
}

void packProgressLevelStart() {
    if (sysUserFolder().empty()) return;
    // Recorded only for map packs, and only while a level is in play.
    if (shellSession.gameMode != GM_MAP_PACK || shell.inPlay != 1) return;
    const int level = progression.level;
    // Level 0 and lower are never recorded. The file is written only when the level passes the
    // record, so replaying an earlier level keeps the higher one.
    if (level < 1 || level <= packProgress(shellSession.packName)) return;
    const std::string text = "highest=" + std::to_string(level) + "\n";
    std::string why;
    if (!sysMakeFolders(sysUserFolder() + "/progress", &why) ||
        !writeFileAtomic(progressPath(shellSession.packName), text.data(), text.size(), &why))
        std::fprintf(stderr, "tuklander: cannot record the progress in %s: %s\n",
                     progressPath(shellSession.packName).c_str(), why.c_str());
}

bool choosePackInWindow() {
    const std::vector<PackEntry> packs = discoverPacks();
    std::vector<PackChoiceRow> rows;
    // The rows follow the order of packs, so the index the chooser returns picks the matching
    // pack.
    for (const PackEntry& p : packs) {
        PackChoiceRow row;
        // A pack without a readable pack.ini or a title is shown by its folder name, with its path
        // as the detail.
        const bool sound = p.ini.ok() && !p.ini.title.empty();
        row.title = sound ? p.ini.title : p.folder;
        if (p.userPack) row.title += "  (installed)";
        const int count = int(p.ini.levels.size());
        if (sound) {
            row.detail = (p.ini.author.empty() ? std::string("by an unnamed author")
                                               : "by " + p.ini.author) +
                         " - " + std::to_string(count) + (count == 1 ? " level" : " levels");
            const int reached = packProgress(p.folder);
            // The record is clamped to the level count: a record of 12 in a pack that now has 8
            // levels shows "reached level 8".
            row.detail += reached > 0
                              ? " - reached level " + std::to_string(std::min(reached, count))
                              : " - not played yet";
        } else {
            row.detail = p.dir;
        }
        row.broken = p.broken;
        rows.push_back(std::move(row));
    }
    const int choice = sysChoosePack(rows);
    // A negative choice means the player backed out; a broken pack chosen also gives false through
    // usePack.
    return choice >= 0 && usePack(packs[size_t(choice)]);
}
