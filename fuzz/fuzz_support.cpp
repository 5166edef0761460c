/*
 * Shared support for the fuzz targets: a private temporary copy of the game folder, scratch files
 * for inputs, and a main-loop run fed from input bytes. A snapshot of the game's globals is taken
 * once after start-up, and resetGame copies it back before each input. initGame must therefore run
 * before resetGame or undoWrites. Linker wrapping routes gfxLoadImage and gfxDeleteImage through a
 * cache keyed by path and pixel format. Game exits become GameExited exceptions through the hook
 * initPlatform installs.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <unistd.h>

#include "level/level_world.h"
#include "music/mp3_player.h"
#include "platform/audio/audio_internal.h"
#include "platform/kit.h"
#include "platform/system/run_options.h"
#include "play/enemies.h"
#include "play/hud.h"
#include "play/lander.h"
#include "play/particles.h"
#include "play/play_frame.h"
#include "shell/menu.h"
#include "shell/progression.h"
#include "shell/shell_state.h"

namespace fs = std::filesystem;

// Decoded pictures by path: a map names its three level images and loads
// them on every read, and decoding (or even copying) them on every input
// would cut the rate of the map and save targets tenfold. The linker routes
// the game's calls here (--wrap). Each path is decoded once; every load hands
// out that same picture with its fields as the decoder left them, and
// deleting it only takes it back.
Image* __real_gfxLoadImage(const std::string& path, PixelFormat format) asm(
    "__real__Z12gfxLoadImageRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE11PixelFormat");
Image* cachedLoadImage(const std::string& path, PixelFormat format) asm(
    "__wrap__Z12gfxLoadImageRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE11PixelFormat");
void __real_gfxDeleteImage(Image* img) asm("__real__Z14gfxDeleteImageP5Image");
void cachedDeleteImage(Image* img) asm("__wrap__Z14gfxDeleteImageP5Image");

namespace {
// The decoded picture handed to every caller, and its fields as first decoded, used to undo what
// callers change.
struct CachedImage {
    std::unique_ptr<Image> shared;
    Image fresh;  // the decoder's fields, without the pixels
};
// Keyed by path and pixel format, so one file loaded in two formats is decoded twice.
std::map<std::pair<std::string, int>, CachedImage> gDecoded;
// Addresses of cached pictures, which the delete wrapper must not free.
std::set<Image*> gShared;
}  // namespace

Image* cachedLoadImage(const std::string& path, PixelFormat format) {
    const auto key = std::make_pair(path, int(format));
    auto it = gDecoded.find(key);
    if (it == gDecoded.end()) {
        // Only pictures that load are kept; a fuzzed name that names nothing
        // must not grow the cache.
        Image* img = __real_gfxLoadImage(path, format);
        if (!img) return nullptr;
        CachedImage entry;
        entry.fresh = *img;
        // With the pixels emptied, each later reset copies no pixel data.
        entry.fresh.pixels.clear();
        entry.shared.reset(img);
        gShared.insert(img);
        it = gDecoded.emplace(key, std::move(entry)).first;
    }
    Image* img = it->second.shared.get();
    // The pixels are moved out and back around the field copy. This undoes a caller's pivot, angle
    // or frame size while the decoded pixels stay in place.
    std::vector<uint32_t> pixels = std::move(img->pixels);
    *img = it->second.fresh;
    img->pixels = std::move(pixels);
    return img;
}

void cachedDeleteImage(Image* img) {
    // Cached pictures live for the whole process; only pictures from elsewhere are really freed.
    if (!gShared.count(img)) __real_gfxDeleteImage(img);
}

namespace fuzz {
namespace {

// Set once by makeFolders; an empty gRoot means the folders are not made yet.
std::string gRoot;
std::string gGameDir;
std::string gMsRoot;

void removeRoot() {
    std::error_code ec;
    if (!gRoot.empty()) fs::remove_all(gRoot, ec);
}

void makeFolders() {
    // Every entry point calls this, so whichever runs first makes the folders.
    if (!gRoot.empty()) return;
    const char* from = std::getenv("TUK_FUZZ_GAMEDIR");
    // TUK_FUZZ_GAMEDIR overrides the built-in game folder path.
    const std::string source = from ? from : TUK_FUZZ_DEFAULT_GAMEDIR;
    char tmpl[] = "/tmp/tukfuzz.XXXXXX";
    if (!::mkdtemp(tmpl)) {
        std::perror("fuzz: mkdtemp");
        std::abort();
    }
    gRoot = tmpl;
    std::atexit(removeRoot);
    gGameDir = gRoot + "/gamedir";
    gMsRoot = gRoot + "/ms0";
    std::error_code ec;
    // Each process works on its own copy, so saves and name files it writes stay out of the source
    // folder.
    fs::copy(source, gGameDir, fs::copy_options::recursive, ec);
    // The presence of gam.cfg is taken as proof that the copy is a game folder.
    if (ec || !fs::exists(gGameDir + "/gam.cfg")) {
        std::fprintf(stderr, "fuzz: cannot copy the game folder %s (set TUK_FUZZ_GAMEDIR)\n",
                     source.c_str());
        std::abort();
    }
    fs::create_directories(gMsRoot + "/MUSIC", ec);
    fs::create_directories(gMsRoot + "/PICTURE", ec);
    fs::create_directories(gRoot + "/scratch", ec);
}

// Turns the game's exit into an exception, so a target can catch it and the process goes on to the
// next input.
[[noreturn]] void throwOnExit(int status) { throw GameExited{status}; }

// What start-up leaves behind, restored before every input.
struct Snapshot {
    LevelWorld world;
    Lander lander;
    PlayState play;
    EnemyState enemies;
    ParticleState particles;
    HudState hud;
    Progression progression;
    SessionView session;
    MenuState menu;
    ShellState shell;
    GameSettings settings;  // the options live there
    PadKeys pad;
    std::string nameFile;
    std::set<std::string> saves;
};
// Null until initGame. resetGame and undoWrites dereference it, so initGame must come first.
Snapshot* gStart = nullptr;

// Returns the whole file, or an empty string when it cannot be opened. A missing file and an empty
// one therefore compare equal.
std::string readSmallFile(const std::string& path) {
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

// Names only, no paths. An unreadable or missing folder gives an empty set.
std::set<std::string> listFolder(const std::string& path) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

}  // namespace

const std::string& gameDir() {
    makeFolders();
    return gGameDir;
}

const std::string& msRoot() {
    makeFolders();
    return gMsRoot;
}

void initPlatform() {
    // Repeated calls from every input do nothing after the first.
    static bool done = false;
    if (done) return;
    done = true;
    makeFolders();
    platformConfigureForTests(gGameDir, gMsRoot, {});
    // A fixed seed makes a given input replay the same way.
    runOptionsMutable().haveSeed = true;
    runOptionsMutable().seed = 1234;
    runOptionsMutable().skipIntro = true;
    platformSetExitHook(throwOnExit);
}

void initGame() {
    if (gStart) return;
    initPlatform();
    // startup runs once. The globals copied right after it are what resetGame restores for every
    // input.
    startup();
    gStart = new Snapshot{world,
                          lander,
                          play,
                          enemies,
                          particles,
                          hud,
                          progression,
                          session,
                          menu,
                          shell,
                          sysGameSettings(),
                          padKeys,
                          readSmallFile(gGameDir + "/name.cfg"),
                          listFolder(gGameDir + "/data/saves")};
}

std::string writeScratch(const std::string& name, const uint8_t* data, size_t size) {
    makeFolders();
    // Targets reuse fixed names, so each call overwrites the last input of that name.
    const std::string path = gRoot + "/scratch/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    // Any failure to create, write in full or close aborts the process; an empty input gives an
    // empty file.
    if (!f || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror("fuzz: scratch file");
        std::abort();
    }
    return path;
}

void resetGame() {
    // The level images belong to whatever loaded them last; keep them so
    // they are freed by the next load as usual.
    Image* const tileSet = world.tileSet;
    Image* const backDrop = world.backDrop;
    Image* const spikeimg = world.spikeimg;
    world = gStart->world;
    world.tileSet = tileSet;
    world.backDrop = backDrop;
    world.spikeimg = spikeimg;
    lander = gStart->lander;
    play = gStart->play;
    enemies = gStart->enemies;
    particles = gStart->particles;
    hud = gStart->hud;
    progression = gStart->progression;
    shellSession = gStart->session;
    menu = gStart->menu;
    shell = gStart->shell;
    sysStoreGameSettings(gStart->settings);
    mp3ResetState();
    padKeys = gStart->pad;
    // Drawing goes back to full-screen clipping with bilinear filtering on.
    gfxResetState();
    gfxSetClipping(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    gfxSetBilinear(true);
    sysQuitRequested = 0;
    // Clears any sample source a previous run left installed.
    platformSetSampleProvider(nullptr);
}

void playPasses(const uint8_t* data, size_t size, int passes) {
    // Two bytes per sample. The triangle button (the screenshot) is left
    // out: encoding a PNG on most inputs would dominate the run, and the
    // screenshot has its own tests.
    constexpr uint32_t kButtons = PAD_SELECT | PAD_START | PAD_UP | PAD_RIGHT | PAD_DOWN |
                                  PAD_LEFT | PAD_L | PAD_R | PAD_CIRCLE | PAD_CROSS | PAD_SQUARE;
    size_t at = 0;
    // The lambda captures data, size and at by reference, so it is removed below before they go
    // out of scope.
    platformSetSampleProvider([&]() -> uint32_t {
        // A trailing odd byte is dropped because a sample needs two. For example, size 5 gives two
        // samples and then the quit request.
        if (at + 2 > size) {
            sysQuitRequested = 1;
            return 0;
        }
        // Little-endian: bytes 0x01 0x80 give 0x8001 before the mask.
        const uint32_t v = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8;
        at += 2;
        return v & kButtons;
    });
    try {
        // The loop also stops once the provider has raised the quit request.
        for (int i = 0; i < passes && !sysQuitRequested; ++i) mainLoopPass();
    } catch (const GameExited&) {}
    platformSetSampleProvider(nullptr);
    // Cleared so the quit request from running out of samples does not stop the next input.
    sysQuitRequested = 0;
}

void undoWrites() {
    const std::string saves = gGameDir + "/data/saves";
    // Removes every save entry that was not there when initGame listed the folder.
    for (const std::string& name : listFolder(saves)) {
        std::error_code ec;
        if (!gStart->saves.count(name)) fs::remove_all(saves + "/" + name, ec);
    }
    const std::string namePath = gGameDir + "/name.cfg";
    // name.cfg is rewritten with its start-up content only when it differs.
    if (readSmallFile(namePath) != gStart->nameFile) {
        FILE* f = std::fopen(namePath.c_str(), "wb");
        if (f) {
            std::fwrite(gStart->nameFile.data(), 1, gStart->nameFile.size(), f);
            std::fclose(f);
        }
    }
    std::error_code ec;
    // Every entry under PICTURE is removed, whatever wrote it.
    for (const std::string& name : listFolder(gMsRoot + "/PICTURE"))
        fs::remove_all(gMsRoot + "/PICTURE/" + name, ec);
}

void enterSteadyPlay() {
    // Sets what the level-start fade leaves behind: in play, steady state, no pending action and
    // fade level 0.
    shell.inPlay = 1;
    progression.gameState = GS_STEADY;
    progression.pendingAction = GA_NONE;
    progression.fadeLevel = 0;
}

void mixAndFree(::Sound* sound, int voice) {
    // Mixes 4096 stereo frames while the sound plays, then 16 more after stopping it, so the stop
    // is mixed before the sound is deleted.
    sndPlay(sound, voice);
    std::vector<int16_t> out(2 * 4096);
    audioMix(out.data(), 4096);
    sndStop(sound);
    audioMix(out.data(), 16);
    delete sound;
}

}  // namespace fuzz
