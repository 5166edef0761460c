// The game's start-up: the kit, the catalogues, the configuration and the
// first map, then the intro picture.
#include <cstdio>
#include <memory>
#include <vector>

#include "level/level_world.h"
#include "platform/desktop/boxes.h"
#include "platform/kit.h"
#include "platform/system/run_options.h"
#include "play/enemies.h"
#include "play/lander.h"
#include "play/particles.h"
#include "play/play_frame.h"
#include "play/resources.h"
#include "shell/config.h"
#include "shell/first_word.h"
#include "shell/level_start.h"
#include "shell/logo.h"
#include "shell/menu.h"
#include "shell/pack_session.h"
#include "shell/pause_menu.h"
#include "shell/progression.h"
#include "shell/screenshot.h"
#include "shell/shell_state.h"
#include "shell/time_trial.h"

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

// The configuration store lives for the whole run.
std::unique_ptr<ConfDb> configuration;

void loadDefaultLevelImage(Image*& slot, const char* path, int line, const char* role) {
    slot = gfxLoadImage(path, PF_5551);
    if (!slot) fatalBox("main", line, role);
}

// Half a texel in from every edge, so bilinear filtering does not pull in the
// cyan border around the lander.
void insetLanderImage(Image* img) {
    if (!img) return;
    img->srcX0 += 0.5f;
    img->srcY0 += 0.5f;
    img->srcX1 -= 0.5f;
    img->srcY1 -= 0.5f;
    img->drawWidth -= 1;
    img->drawHeight -= 1;
}

// The lander turns about the centre of its 28 x 28 collision box.
void centreLanderPivot(Image* img) {
    if (!img) return;
    img->pivotX = 14;
    img->pivotY = 14;
}

// --map: a single-map game straight after start-up.
void startSingleMap(const std::string& path, int difficulty) {
    std::vector<uint8_t> probe;
    if (!sysReadFile(path, probe, FileKind::Map))
        std::fprintf(stderr, "--map: cannot read %s; the fallback map is played\n", path.c_str());
    shellSession.gameMode = GM_SINGLE_MAP;
    shellSession.difficulty = difficulty;
    loadMap(path);
    progression.lives = livesForDifficulty(difficulty);
    resetPlayer(difficulty);
    shell.inPlay = 1;
    // Playing at once, with no fade left over from start-up.
    requestAction(GA_NONE, false);
    showAtOnce();
    progression.fadeLevel = 0;
    trialStartRun();
}

// The music as the player left the option last time (on in scripted and
// headless runs unless --config-dir names a folder). The other options are
// read from the settings wherever they act.
void applyStoredOptions() {
    if (!sysGameSettings().music && shellSession.bgm && shellSession.musicSourceFlag != 1)
        menuToggleMusicSource();
}

}  // namespace

int musicLoopHandler(Sound* s, int voice) {
    sndPlay(s, voice);
    return 1;
}

void startup() {
    const RunOptions& options = runOptions();
    // F12 works from the very first box on.
    sysSetScreenshotHandler(saveScreenshot);
    setPauseMenu(pause_menu);

    gfxInit();
    textInit();
    sndInit();
    audioInit();

    if (!options.skipIntro) debugBox("main", 647, "main", "Initiate Tuk Lander v.1?");

    for (Particle& p : particles.particlePool) p = Particle{};

    // A save, a name or a screenshot killed part-way leaves its hidden
    // temporary behind (settings.ini's are cleared where it is read).
    sysRemoveStaleTemporaries("data/saves");
    sysRemoveStaleTemporaries("ms0:/PICTURE");
    sysRemoveStaleTemporaries("");

    loadDefaultLevelImage(world.tileSet, "data/tiles/t_cave.png", 654, "tileSet");
    loadDefaultLevelImage(world.backDrop, "data/backgrounds/b_cave.png", 657, "backDrop");
    loadDefaultLevelImage(world.spikeimg, "data/sprites/enemies/e_rock.png", 660, "spikeimg");

    loadImageCatalogue();
    loadSoundCatalogue();

    configuration = confLoad("gam.cfg");
    shellSession.maxLevel = confGetInt("Maps", configuration.get());
    // Compared unsigned, a count below 0 meant "no last level"; it is read as
    // the largest level number, which keeps that and leaves room to count on.
    if (shellSession.maxLevel < 0 || shellSession.maxLevel > MAX_LEVEL_NUMBER) {
        std::fprintf(stderr, "gam.cfg: Maps=%d read as %d\n", shellSession.maxLevel,
                     MAX_LEVEL_NUMBER);
        shellSession.maxLevel = MAX_LEVEL_NUMBER;
    }
    shellSession.debugMode = confGetInt("Debug", configuration.get());

    shellSession.packName = "tuk_story";
    // Read only when a pack is asked for, so a run without --pack reads and
    // traces exactly what it did before packs existed.
    if (!options.pack.empty()) usePackFromCommandLine(options.pack);
    shell.musicFolder = "ms0:/MUSIC";

    if (!readFirstWord("name.cfg", shellSession.pilotName, 199)) textPrint("can't open name.cfg");

    gfxSetBilinear(true);
    for (Image* img : {res.lander, res.lander1, res.lander2, res.lander3}) insetLanderImage(img);
    padKeys.repeatInterval = 10;
    padKeys.repeatDelay = 40;
    gfxSetClipping(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    if (res.life_bar) {
        res.life_bar->posX = 350;
        res.life_bar->posY = 15;
    }
    for (Image* img : {res.lander, res.lander1, res.lander2, res.lander3}) centreLanderPivot(img);

    lander.thrustX = 0.02f;
    lander.thrustY = -0.02f;
    enemies.enemyStep = 0.5f;
    play.playState = PS_FLYING;
    lander.thrustTick = 0;
    play.explosionTick = 0;
    play.paused = 0;

    textSetBackground(0);
    textSetColor(kOpaqueWhite);

    loadMap("data/maps/tuk_story/level_1.map");

    shellSession.bgm = sndLoadBgm("data/sounds/hatred.bgm", 0);
    if (shellSession.bgm) {
        sndSetName(shellSession.bgm, "music");
        sndPlay(shellSession.bgm, 0);
        shellSession.bgm->endHandler = musicLoopHandler;
    } else {
        fatalBox("main", 761, "music");
    }

    applyStoredOptions();

    if (!options.skipIntro) showLogo(4, 100, "logo/zenthra.png");

    if (!options.mapPath.empty() && !sysQuitRequested)
        startSingleMap(options.mapPath, options.difficulty);
}
