// --install-pack: a pack's zip checked whole, then unpacked beside the
// user's packs and renamed into place.
#include "shell/pack_install.h"

#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "level/pack_ini.h"
#include "level/pack_list.h"
#include "platform/kit.h"
#include "platform/system/file_streams.h"

namespace {

// Splits at every '/', keeping empty parts: "a//b/" gives "a", "", "b", "", and a name without a
// slash gives one part.
std::vector<std::string> splitPath(const std::string& name) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t slash = name.find('/', start);
        parts.push_back(
            name.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

// The reason an entry's name is unsafe to unpack, or "".
std::string unsafeName(const ZipEntry& e) {
    // The checks run in this order, so a name with both a backslash and ".." reports the
    // backslash. The control-character message leaves the name out rather than print those
    // characters.
    const std::string& n = e.name;
    if (n.empty()) return "an entry has no name";
    if (n.find('\\') != std::string::npos) return n + ": backslashes are not allowed in names";
    if (n[0] == '/') return n + ": absolute paths are not allowed";
    // Tested before the general ':' test so that "C:..." gets the more specific reason.
    if (n.size() >= 2 && n[1] == ':') return n + ": drive letters are not allowed";
    if (n.find(':') != std::string::npos) return n + ": ':' is not allowed in names";
    for (char c : n)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return "an entry's name holds control characters";
    std::vector<std::string> parts = splitPath(n);
    // A folder entry ends in '/', which leaves a final empty part; it is dropped so the empty-part
    // test below does not refuse every folder.
    if (e.isDir) parts.pop_back();  // the trailing '/'
    for (const std::string& p : parts) {
        if (p == "..") return n + ": \"..\" is not allowed in names";
        if (p.empty() || p == ".") return n + ": empty or \".\" parts are not allowed in names";
    }
    if (e.isSymlink) return n + ": links are not allowed";
    if (e.isSpecial) return n + ": only plain files and folders are allowed";
    return "";
}

// The bytes are viewed as text in place and parsed. On failure the parsed result's error is the
// reason later shown to the player.
bool readPackIni(const std::vector<uint8_t>& bytes, PackIni& ini) {
    ini = parsePackIni(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return ini.ok();
}

// An installed pack whose pack.ini is missing or cannot be parsed counts as version 0.
int installedVersion(const std::string& dir) {
    std::vector<uint8_t> bytes;
    std::string why;
    PackIni ini;
    if (!sysReadFileQuiet(dir + "/pack.ini", bytes, FileKind::PackIni, &why)) return 0;
    return readPackIni(bytes, ini) ? ini.version : 0;
}

}  // namespace

// The plan is reset first; a refusal partway through leaves the entries accepted before it in the
// plan.
std::string planPackZip(const std::vector<ZipEntry>& entries, PackZipPlan& plan) {
    plan = PackZipPlan{};
    if (entries.empty()) return "the zip is empty";
    if (entries.size() > kMaxPackEntries)
        return "the zip holds more than " + std::to_string(kMaxPackEntries) + " entries";
    std::set<std::string> seen;
    uint64_t total = 0;
    bool first = true;
    bool rooted = false;  // files at the root rather than under one folder
    for (const ZipEntry& e : entries) {
        if (const std::string why = unsafeName(e); !why.empty()) return why;
        // Folders are compared without their trailing '/', so a folder "ID/" and a file "ID" count
        // as the same name twice.
        std::string name = e.isDir ? e.name.substr(0, e.name.size() - 1) : e.name;
        if (!seen.insert(name).second) return e.name + " is in the zip twice";
        if (e.size > kMaxPackFileBytes) return e.name + " is larger than a pack's file may be";
        total += e.size;
        // The running total is checked after each entry, so the first entry that pushes it over
        // the limit is the one refused.
        if (total > kMaxPackTotalBytes) return "the zip unpacks to more than a pack may hold";
        const std::vector<std::string> parts = splitPath(name);
        // Which layout the first entry shows: "ID/..." or a file at the root.
        if (first) {
            // First entry "pack.ini" means the root layout; a first entry "ID/" or "ID/pack.ini"
            // sets topFolder to "ID" for every later entry.
            rooted = parts.size() == 1 && !e.isDir;
            if (!rooted) plan.topFolder = parts[0];
            first = false;
        }
        if (rooted) {
            if (parts.size() != 1 || e.isDir)
                return e.name + ": a pack's files must all sit at the root or all in one folder";
            // The entry's index is its offset from the vector's start, since the loop runs over
            // references.
            plan.entries.push_back(size_t(&e - entries.data()));
            plan.names.push_back(name);
            continue;
        }
        // In the folder layout only the folder entry "ID/" itself may have one part; a file beside
        // the folder is refused.
        if (parts[0] != plan.topFolder || (parts.size() == 1 && !e.isDir))
            return e.name + " lies outside the zip's single top folder " + plan.topFolder;
        if (parts.size() > 2) return e.name + ": a pack's files must sit directly in its folder";
        // "ID/sub/f" was refused above for having three parts; "ID/sub/" as a folder entry has two
        // and is refused in the else branch.
        if (parts.size() == 2 && !e.isDir) {
            plan.entries.push_back(size_t(&e - entries.data()));
            plan.names.push_back(parts[1]);
        } else if (parts.size() == 2) {
            return e.name + ": a pack's files must sit directly in its folder";
        }
    }
    return "";
}

InstallResult installPackZip(const std::string& zipPath, const std::string& userDir,
                             const std::string& gameDir) {
    InstallResult r;
    // Each refusal returns a copy of r carrying the reason, with ok false.
    auto refuse = [&r](const std::string& why) {
        r.ok = false;
        r.message = why;
        return r;
    };
    if (userDir.empty()) return refuse("there is no user's data folder to install into");
    std::vector<uint8_t> zip;
    std::string why;
    if (!sysReadFileQuiet(zipPath, zip, FileKind::Zip, &why))
        return refuse("cannot read " + zipPath + ": " + why);
    std::vector<ZipEntry> entries;
    if (!zipReadDirectory(zip, entries, &why)) return refuse(why);
    PackZipPlan plan;
    if (why = planPackZip(entries, plan); !why.empty()) return refuse(why);

    // Every file read and checked in memory before anything is written.
    std::vector<std::vector<uint8_t>> data(plan.entries.size());
    // At most one entry can be named "pack.ini": names are unique within the plan.
    int iniAt = -1;
    for (size_t i = 0; i < plan.entries.size(); ++i) {
        if (!zipExtract(zip, entries[plan.entries[i]], data[i], &why)) return refuse(why);
        if (plan.names[i] == "pack.ini") iniAt = int(i);
    }
    if (iniAt < 0) return refuse("the zip holds no pack.ini");
    // The zip's own limits are far wider, so the extracted pack.ini is held to the pack.ini file
    // kind's limit here.
    if (data[size_t(iniAt)].size() > sysFileLimit(FileKind::PackIni))
        return refuse("pack.ini is larger than a pack.ini may be");
    PackIni ini;
    if (!readPackIni(data[size_t(iniAt)], ini)) return refuse(ini.error);
    // In the root layout topFolder is empty and there is no folder name to match against the id.
    if (!plan.topFolder.empty() && plan.topFolder != ini.id)
        return refuse("the zip's folder " + plan.topFolder + " is not the pack's id " + ini.id);
    const std::set<std::string> names(plan.names.begin(), plan.names.end());
    // The check is given a lookup over the zip's file names, so the files pack.ini lists are
    // matched before anything is on disk.
    why = missingPackFile(ini, [&names](const std::string& f) { return names.count(f) > 0; });
    if (!why.empty()) return refuse(why);
    if (sysIsFile(gameDir + "/data/maps/" + ini.id + "/pack.ini"))
        return refuse("the game's own pack " + ini.id + " has this id");

    const std::string packs = userDir + "/packs";
    const std::string target = packs + "/" + ini.id;
    const bool replacing = sysIsFolder(target);
    if (replacing) {
        const int have = installedVersion(target);
        // An equal version is refused too: only a strictly higher one replaces the installed pack.
        if (have >= ini.version)
            return refuse("version " + std::to_string(have) + " of " + ini.id +
                          " is installed already; only a higher version replaces it");
    }

    // The process id keeps the hidden folder names of two runs apart; a leftover folder of the
    // same name is removed first.
    const std::string pid = std::to_string(sysProcessId());
    const std::string temp = packs + "/.install-" + ini.id + "-" + pid;
    const std::string old = packs + "/.old-" + ini.id + "-" + pid;
    sysRemoveTree(temp);
    if (!sysMakeFolders(temp, &why)) return refuse("cannot make " + temp + ": " + why);
    // A failed write removes the hidden folder, so nothing partial stays behind.
    for (size_t i = 0; i < data.size(); ++i) {
        const std::string path = temp + "/" + plan.names[i];
        if (!writeFileAtomic(path, data[i].data(), data[i].size(), &why)) {
            sysRemoveTree(temp);
            return refuse("cannot write " + path + ": " + why);
        }
    }
    // The installed pack is moved aside only after every file is written. If the final rename then
    // fails, it is moved back, without checking whether that worked.
    if (replacing && !sysRenamePath(target, old, &why)) {
        sysRemoveTree(temp);
        return refuse("cannot move the installed " + ini.id + " aside: " + why);
    }
    if (!sysRenamePath(temp, target, &why)) {
        if (replacing) sysRenamePath(old, target, nullptr);
        sysRemoveTree(temp);
        return refuse("cannot move the pack into " + target + ": " + why);
    }
    // The old copy is removed only once the new pack is in place.
    if (replacing) sysRemoveTree(old);
    r.ok = true;
    r.message = "installed " + ini.title + " (" + ini.id + " version " +
                std::to_string(ini.version) + ", " + std::to_string(ini.levels.size()) +
                (ini.levels.size() == 1 ? " level" : " levels") + ") in " + target;
    return r;
}

// Success prints to standard output and returns 0; failure prints the reason to standard error and
// returns 1.
int installPackCommand() {
    const RunOptions& o = runOptions();
    const InstallResult r = installPackZip(o.installPack, sysUserFolder(), sysGameFolder());
    if (r.ok) {
        std::printf("tuklander: %s\n", r.message.c_str());
        return 0;
    }
    std::fprintf(stderr, "tuklander: --install-pack %s: %s; nothing was installed\n",
                 o.installPack.c_str(), r.message.c_str());
    return 1;
}
