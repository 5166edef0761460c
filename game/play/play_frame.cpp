// One frame of a level in play: drawn back to front, simulated in a fixed order.
#include "play/play_frame.h"

#include <algorithm>

#include "level/level_world.h"
#include "level/session.h"
#include "music/mp3_player.h"
#include "platform/kit.h"
#include "platform/render/image_frame.h"
#include "play/collisions.h"
#include "play/enemies.h"
#include "play/ghost.h"
#include "play/hud.h"
#include "play/lander.h"
#include "play/resources.h"

PlayState play;

namespace {
void (*installedPauseMenu)() = nullptr;
}  // namespace

void setPauseMenu(void (*pauseMenu)()) { installedPauseMenu = pauseMenu; }

namespace {
// The dark veil's strength as drawn. The thrust flame switches it between
// the level's darkness and almost nothing four times a second, a large-area
// flash (drawLanderAndFlame: 10 for 4 passes, the level's darkness for 5,
// 1 for 6). With "reduce flashing" on, the drawn veil follows the flame's
// average instead: while thrusting it settles at the mean of that cycle, so
// the player sees as much as with the flashes on average, without the
// strobe; it lightens quickly and darkens slowly when the flame stops.
constexpr int kFlameCycle = 15;
int flameMeanVeil(int mapDarkness) { return (4 * 10 + 5 * mapDarkness + 6 * 1) / kFlameCycle; }

int shownVeil(int target) {
    constexpr int kLightenPerPass = 32, kDarkenPerPass = 4;
    int& shown = play.shownVeil;
    if (!sysGameSettings().reduceFlashing || shown < 0) return shown = target;
    // The level's own darkness when the flame is out: the frame the flame
    // stops may still hold one of its lit values.
    const bool lit = play.playState == PS_THRUSTING && world.mapDarkness > 0;
    const int goal = lit ? flameMeanVeil(world.mapDarkness) : world.mapDarkness;
    if (shown > goal)
        shown = std::max(goal, shown - kLightenPerPass);
    else if (shown < goal)
        shown = std::min(goal, shown + kDarkenPerPass);
    return shown;
}

constexpr int EXPLOSION_STEPS_PER_FRAME = 5;
constexpr int EXPLOSION_LAST_FRAME = 15;
constexpr int EXPLOSION_HALF = 32;  // the strip's frames are 64 x 64
}  // namespace

void explosionStep() {
    play.explosionTick += 1;
    play.explosionAlpha -= 2;
    // The boom restarts in each of the first five steps; deliberate, it
    // thickens the start of the blast.
    if (play.explosionFrame <= 0) sndPlay(res.boom, 2);
    if (play.explosionTick >= EXPLOSION_STEPS_PER_FRAME) {
        play.explosionTick = 0;
        play.explosionFrame += 1;
    }
    // The crash named the action; its fade starts once the explosion has played.
    if (play.explosionFrame >= EXPLOSION_LAST_FRAME) requestAction(progression.pendingAction);

    gfxSetAlpha(GFX_ALPHA_CONST, play.explosionAlpha);
    drawImageFrame(res.explosion, play.explosionFrame, mathPixel(lander.shipX - EXPLOSION_HALF),
                   mathPixel(lander.shipY - EXPLOSION_HALF));
    gfxSetAlpha(GFX_ALPHA_DEFAULT);
}

void playFrame() {
    // The backdrop and the tiles are one layer, which updateWorld ends after
    // the tiles: while the view stands still the renderer puts them back
    // from what it kept rather than drawing them again.
    gfxBeginBackdropLayer();
    if (world.backDrop) gfxDrawImage(world.backDrop);

    // Tiles, tile tests, enemy bounces, particles and the lander run in every
    // frame, paused or fading alike.
    updateWorld();
    drawGhost();
    drawDebugOverlay();

    if (progression.gameState == GS_STEADY) {
        if (padKeys.pressed & PAD_START) {
            play.paused = (play.paused == 0) ? 1 : 0;
            sndPause(session.bgm, -1);
        }
        if (session.gameMode == GM_QUIT) {
            // Quit requested from the pause menu: back to the main menu.
            progression.level = 1;
            progression.lives = 0;
            requestAction(GA_BACK_TO_MENU);
        }
        if (play.paused != 0) {
            mp3Pause();
            if (installedPauseMenu) installedPauseMenu();
        } else {
            if (session.musicSourceFlag == 1) mp3Play();
            if (play.playState == PS_EXPLODING) {
                explosionStep();
            } else {
                updateFlight();
                readFlightControls();
            }
            for (int i = 0; i < world.enemyCount; ++i) {
                enemies.enemyIndex = i;
                updateEnemy();
            }
        }
    }

    if (world.darkness > 0) {
        gfxBeginOverlay();
        gfxFillRect(80, 0, 430, 272, (uint32_t)shownVeil(world.darkness) << 24);
        if (res.cave_img) gfxDrawImage(res.cave_img);
        gfxEndOverlay();
    }

    drawHud();
}
