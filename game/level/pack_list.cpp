// Finding the level packs and checking each against its pack.ini.
#include "level/pack_list.h"

#include <string>
#include <vector>

#include "platform/kit.h"

namespace {

std::string gamePacksDir() { return sysGameFolder() + "/data/maps"; }
std::string userPacksDir() {
    const std::string user = sysUserFolder();
    // With no user folder this returns an empty string. scan and findPack both treat that as
    // having no user packs.
    return user.empty() ? std::string() : user + "/packs";
}

void scan(const std::string& root, bool userPack, std::vector<PackEntry>& out) {
    std::vector<DirEntry> entries;
    if (root.empty() || !sysListDir(root, entries)) return;
    for (const DirEntry& e : entries) {
        // Hidden folders are an install's work in progress or left-overs.
        if (!e.isDir || e.name.empty() || e.name[0] == '.') continue;
        const std::string dir = root + "/" + e.name;
        // In the game folder only a folder with a pack.ini is a pack; an
        // installed one without it is a broken pack the player should hear of.
        if (!userPack && !sysIsFile(dir + "/pack.ini")) continue;
        out.push_back(readPackFolder(dir, e.name, userPack));
    }
}

}  // namespace

std::string PackEntry::gamePath() const { return userPack ? dir : "data/maps/" + folder; }

PackEntry readPackFolder(const std::string& dir, const std::string& folder, bool userPack) {
    PackEntry p;
    p.folder = folder;
    p.dir = dir;
    p.userPack = userPack;
    std::vector<uint8_t> bytes;
    std::string why;
    // The checks run in order: present, readable, parsed, id matching the folder, listed files
    // present. The first one that fails sets broken and returns.
    if (!sysIsFile(dir + "/pack.ini")) {
        p.broken = "no pack.ini";
        return p;
    }
    if (!sysReadFileQuiet(dir + "/pack.ini", bytes, FileKind::PackIni, &why)) {
        p.broken = "pack.ini cannot be read: " + why;
        return p;
    }
    p.ini =
        parsePackIni(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!p.ini.ok()) {
        p.broken = p.ini.error;
        return p;
    }
    if (p.ini.id != folder) {
        p.broken = "pack.ini names the id " + p.ini.id + " but the folder is " + folder;
        return p;
    }
    // broken stays "" when every listed file exists.
    p.broken = missingPackFile(
        p.ini, [&dir](const std::string& name) { return sysIsFile(dir + "/" + name); });
    return p;
}

std::vector<PackEntry> discoverPacks() {
    std::vector<PackEntry> packs;
    scan(gamePacksDir(), false, packs);
    const size_t shipped = packs.size();
    scan(userPacksDir(), true, packs);
    // Each user pack is compared only with the game's packs. One already broken keeps its own
    // reason, not the id clash.
    for (size_t i = shipped; i < packs.size(); ++i)
        for (size_t j = 0; j < shipped; ++j)
            if (packs[i].folder == packs[j].folder && packs[i].broken.empty())
                packs[i].broken = "the game's own pack " + packs[j].folder + " has this id";
    return packs;
}

bool findPack(const std::string& id, PackEntry& out) {
    // The id is checked first, so it cannot carry '/' or ".." into the paths built below.
    if (!isValidPackId(id)) return false;
    const std::string shipped = gamePacksDir() + "/" + id;
    if (sysIsFile(shipped + "/pack.ini")) {
        out = readPackFolder(shipped, id, false);
        return true;
    }
    const std::string user = userPacksDir();
    // A user folder is taken even without a pack.ini; readPackFolder then returns it marked
    // broken, and the result is still true.
    if (!user.empty() && sysIsFolder(user + "/" + id)) {
        out = readPackFolder(user + "/" + id, id, true);
        return true;
    }
    return false;
}
