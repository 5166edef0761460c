// assetgen: writes the whole game folder (pictures, sounds, music, maps,
// configuration and save slots) from code, so nothing generated is committed.
//
//   assetgen --story-maps DIR [--contact-sheet FILE] <outdir>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "assets.h"

namespace assetgen {

// Records each picture that was written, with its key kind, in images; the count printed at the
// end comes from this list. A failed write is reported, is not recorded, and makes the run exit
// with 1.
void Output::note(const std::string& rel, KeyKind key, bool written) {
    if (!written) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", full(rel).c_str());
        ok = false;
        return;
    }
    images.push_back({rel, key});
}

namespace pal {
const Rgb space = rgb8(6, 10, 22);
const Rgb navy = rgb8(16, 30, 54);
const Rgb navyLight = rgb8(34, 58, 92);
const Rgb teal = rgb8(38, 120, 138);
const Rgb tealLight = rgb8(96, 196, 206);
const Rgb ice = rgb8(206, 232, 240);
const Rgb orange = rgb8(255, 146, 40);
const Rgb yellow = rgb8(255, 216, 92);
const Rgb red = rgb8(226, 64, 52);
const Rgb green = rgb8(84, 226, 124);
const Rgb metal = rgb8(176, 188, 204);
const Rgb metalDark = rgb8(84, 96, 116);
const Rgb textWarm = rgb8(255, 238, 204);
}  // namespace pal

// The key is written even when levels is 0, which gives "Maps=0". The stream state after the last
// insertion is the result, so a file that fails to open or write returns false.
static bool writeConfig(const Output& out, int levels) {
    // Maps= is the story pack's last level.
    std::ofstream f(out.full("gam.cfg"), std::ios::binary);
    f << "Maps=" << levels << "\nDebug=0\n";
    return bool(f);
}

}  // namespace assetgen

int main(int argc, char** argv) {
    using namespace assetgen;
    std::string sheet, dir, story;
    // A flag that has no value after it falls through to the '-' branch and prints the usage. When
    // there are several bare arguments, the last one becomes the output folder.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc) {
            sheet = argv[++i];
        } else if (std::strcmp(argv[i], "--story-maps") == 0 && i + 1 < argc) {
            story = argv[++i];
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr,
                         "usage: assetgen --story-maps DIR [--contact-sheet FILE] <outdir>\n");
            return 2;
        } else {
            dir = argv[i];
        }
    }
    // An empty story folder is not rejected here: writeMapsAndSaves then reports that there are no
    // story maps, fails the run and returns 0 levels.
    if (dir.empty()) {
        std::fprintf(stderr, "usage: assetgen --story-maps DIR [--contact-sheet FILE] <outdir>\n");
        return 2;
    }

    Output out;
    out.root = dir;
    std::error_code ec;
    // This also creates the root folder and its data folder.
    std::filesystem::create_directories(dir + "/data/saves", ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }

    writeMenuArt(out);
    writeSpriteArt(out);
    writeIconArt(out);
    writeLevelArt(out);
    writeThemeArt(out);
    writeLogoArt(out);
    writeSounds(out);
    // Maps and saves come before the configuration because the level count they return becomes its
    // Maps= value.
    const double snr = writeMusic(out);
    const int levels = writeMapsAndSaves(out, story);
    if (!writeConfig(out, levels)) {
        std::fprintf(stderr, "assetgen: cannot write gam.cfg\n");
        out.ok = false;
    }
    std::printf("assetgen: %zu pictures written to %s\n", out.images.size(), dir.c_str());
    std::printf("assetgen: music round trip SNR %.2f dB\n", snr);

    // The contact sheet is written last, after every picture has been noted in out.
    if (!sheet.empty() && !writeContactSheet(out, sheet)) {
        std::fprintf(stderr, "assetgen: cannot write the contact sheet %s\n", sheet.c_str());
        out.ok = false;
    }
    // Exit codes are 2 for bad usage, 1 if any step failed and 0 otherwise.
    return out.ok ? 0 : 1;
}
