// Level progression: every screen change fades out, carries out its action
// while the screen is covered, then fades back in. A finished level fades
// through white, everything else through black.
#include "shell/progression.h"

#include <cstdint>

#include "platform/kit.h"
#include "play/lander.h"
#include "play/play_frame.h"
#include "shell/autosave.h"
#include "shell/level_start.h"
#include "shell/logo.h"
#include "shell/name_entry.h"
#include "shell/pack_session.h"
#include "shell/save_browser.h"
#include "shell/shell_state.h"
#include "shell/time_trial.h"

namespace {

constexpr uint32_t OPAQUE_BLACK = 0xFF000000u;
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFFu;
constexpr int FADE_STEP = 10;

// Pictures between levels wait for Cross.
constexpr int PICTURE_STEP = 3;
constexpr int PICTURE_HOLD = -666;

void fillScreen(uint32_t color) { gfxFillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, color); }

void backToMainMenu() {
    menu.menuScreen = MS_MAIN;
    shell.inPlay = 0;
    play.paused = 0;
}

void lifeLost() {
    Progression& p = progression;
    // Any count of no lives left ends the game; a count below 0 would play on
    // for ever.
    if (p.lives <= 0) {
        menu.menuScreen = MS_MAIN;
        shell.inPlay = 0;
        p.lives = 0;
    }
    resetPlayer(shellSession.difficulty);
    if (p.lives > 0) p.lives -= 1;
}

void levelComplete() {
    Progression& p = progression;
    // Compared unsigned on purpose: a maxLevel of 0 makes every level the last.
    // Both are bounded where they are read, so the next level always exists
    // as an int; the second test only keeps that true for any state.
    if (uint32_t(p.level) < uint32_t(shellSession.maxLevel) && p.level < MAX_LEVEL_NUMBER) {
        p.level += 1;
    } else {
        showLogo(PICTURE_STEP, PICTURE_HOLD, "logo/end.png");
        showLogo(PICTURE_STEP, PICTURE_HOLD, "logo/credits.png");
        backToMainMenu();
    }
    // These also run after the end of the pack (deliberate): the last level
    // is reloaded behind the main menu.
    if (shellSession.packOwnBonus) {
        // A pack with pictures of its own shows those instead of the game's.
        const auto own = shellSession.packBonus.find(p.level);
        if (own != shellSession.packBonus.end()) showLogo(PICTURE_STEP, PICTURE_HOLD, own->second);
    } else if (p.level == 11) {
        showLogo(PICTURE_STEP, PICTURE_HOLD, "logo/pacBonus.png");
    } else if (p.level == 16) {
        showLogo(PICTURE_STEP, PICTURE_HOLD, "logo/gravBonus.png");
    }
    loadLevel(p.level);
}

void performAction(GameAction action) {
    switch (action) {
    case GA_MAP_CHOICE: menu.menuScreen = MS_MAP_CHOICE; break;
    case GA_OPTIONS: menu.menuScreen = MS_OPTIONS; break;
    case GA_MAIN_MENU:
        padKeys.repeatInterval = 10;
        padKeys.repeatDelay = 40;
        menu.menuScreen = MS_MAIN;
        break;
    case GA_DIFFICULTY: menu.menuScreen = MS_DIFFICULTY; break;
    case GA_START_LEVEL:
        shell.inPlay = 1;
        loadLevel(progression.level);
        autosaveLevelStart();
        packProgressLevelStart();
        trialLevelLoaded();
        break;
    case GA_LIFE_LOST: lifeLost(); break;
    case GA_LEVEL_COMPLETE:
        levelComplete();
        autosaveLevelStart();  // not after the last level: the main menu is back
        packProgressLevelStart();
        trialLevelLoaded();  // likewise: no run starts once play is left
        break;
    case GA_BACK_TO_MENU: backToMainMenu(); break;
    case GA_NAME_ENTRY: nameEntry(); break;
    case GA_LOAD_GAME:
        // Only a restored game is played: after a backed-out or unreadable
        // pick the lander was never placed, so the main menu stays.
        if (LoadGame()) shell.inPlay = 1;
        trialAbandon("a saved game was loaded");
        break;
    default: break;  // GA_NONE, GA_START_UP and unnamed values only fade
    }
}

}  // namespace

void progressionStep() {
    Progression& p = progression;
    if (p.gameState == GS_FADE_OUT) {
        bool covered = true;
        if (p.fadeLevel < 255) {
            p.fadeLevel += FADE_STEP;
            covered = p.fadeLevel >= 255;
        }
        if (covered) {
            performAction(p.pendingAction);
            menu.menuCursor = 1;
            p.gameState = GS_FADE_IN;
            fillScreen(p.pendingAction == GA_LEVEL_COMPLETE ? OPAQUE_WHITE : OPAQUE_BLACK);
        }
    } else if (p.gameState == GS_FADE_IN) {
        if (p.fadeLevel >= 255) fillScreen(OPAQUE_BLACK);
        bool done = p.fadeLevel <= 0;
        if (!done) {
            p.fadeLevel -= FADE_STEP;
            done = p.fadeLevel <= 0;
        }
        if (done) {
            p.gameState = GS_STEADY;
            p.pendingAction = GA_NONE;
            p.fadeLevel = 0;
        }
    }

    // The overlay is drawn on every pass; alpha 0 while nothing fades.
    const uint32_t alpha = uint32_t(p.fadeLevel) << 24;
    fillScreen(alpha + (p.pendingAction == GA_LEVEL_COMPLETE ? 0xFFFFFFu : 0u));
}
