// The flight display drawn over every play frame, the level timer and the
// debug panel that replaces the display in debug mode.
#include "play/hud.h"

#include <cstdio>
#include <string>

#include "level/level_world.h"
#include "level/session.h"
#include "platform/kit.h"
#include "play/lander.h"
#include "play/play_state.h"
#include "play/resources.h"

HudState hud;

namespace {
constexpr int TIMER_UNIT_FRAMES = 60;  // a unit ends when the count passes 60: 61 frames
constexpr int COUNTDOWN_AT = 7;
constexpr int MAX_LIFE_BOXES = 5;

// Horizontal spans of the life boxes, relative to the life panel.
constexpr int LIFE_BOX_SPANS[MAX_LIFE_BOXES][2] = {
    {9, 21}, {28, 40}, {48, 60}, {67, 79}, {87, 100}};

void printNumber(int x, int y, const char* format, int value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    textPrintAt(x, y, buf);
}

void printFloat(int x, int y, const char* format, float value) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, (double)value);
    textPrintAt(x, y, buf);
}
}  // namespace

uint32_t velocityColour() {
    // Compared in double: the float 0.4f lies just above 0.4 and is yellow.
    const double v = lander.velY;
    const float g = world.gravity;
    if (g == 0 && landerUpright(landerAngle())) {
        // Zero gravity, upright: any fast speed is shown blue, never red.
        return (v >= 0.4 && v < 0.7) ? HUD_VEL_CAUTION : HUD_VEL_SAFE;
    }
    if (g > 0) {
        if (v < 0.4) return HUD_VEL_SAFE;
        if (v < 0.7) return HUD_VEL_CAUTION;
        return HUD_VEL_DANGER;
    }
    // Negative gravity, or zero gravity with the lander tilted.
    if (v > -0.4) return HUD_VEL_SAFE;
    if (v > -0.7) return HUD_VEL_CAUTION;
    return HUD_VEL_DANGER;
}

void drawHud() {
    if (session.debugMode == 1) return;  // the debug panel replaces the display

    gfxFillRect(0, 0, 480, 40, HUD_BAR);

    const uint32_t vcol = velocityColour();
    textSetColor(HUD_TEXT);
    gfxFillRect(230, 16, 290, 27, vcol);
    textPrintAt(230, 17, "Velocity");

    gfxFillRect(1, 1, mathPixel(lander.fuel), 12, HUD_FUEL);
    textPrintAt(2, 2, "Fuel");

    printNumber(2, 15, "Keys: %d", world.keysLeft);
    textPrintAt(2, 25, "Pilot: " + session.pilotName);

    if (res.life_bar) {
        gfxDrawImage(res.life_bar);
        const int px = res.life_bar->posX, py = res.life_bar->posY;
        const int boxes = progression.lives < MAX_LIFE_BOXES ? progression.lives : MAX_LIFE_BOXES;
        for (int i = 0; i < boxes; ++i)
            gfxFillRect(px + LIFE_BOX_SPANS[i][0], py + 5, px + LIFE_BOX_SPANS[i][1], py + 15,
                        HUD_LIFE);
    }

    if (session.gameMode == GM_MAP_PACK) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "Map #:%d | ", progression.level);
        textPrintAt(330, 1, buf + world.levelTitle);
    } else {
        textPrintAt(360, 1, "{" + world.levelTitle + "}");
    }

    updateTimer();
}

void updateTimer() {
    if (world.timeLimit <= 0) return;

    if (play.paused == 0 && play.playState != PS_EXPLODING && world.timeLeft != 0)
        hud.timeTick += 1;

    if (hud.timeTick > TIMER_UNIT_FRAMES) {
        world.timeLeft -= 1;
        hud.timeTick = 0;
    }
    // While 7 is shown the countdown restarts every frame, so it plays in
    // full from the frame the time drops to 6.
    if (world.timeLeft == 0)
        crash();
    else if (world.timeLeft == COUNTDOWN_AT)
        sndPlay(res.snd_dcount, 2);

    printNumber(230, 1, "Time: %d", world.timeLeft);
}

void drawDebugOverlay() {
    if (session.debugMode != 1) return;
    textSetColor(HUD_DEBUG_TEXT);
    gfxFillRect(0, 0, 480, 70, HUD_DEBUG_PANEL);
    printNumber(1, 1, "Enemies: %d", world.enemyCount);
    printNumber(1, 15, "max level:%d", session.maxLevel);
    printNumber(1, 25, "Current Level:%d", progression.level);
    printFloat(1, 35, "Gravity: %f", world.gravity);
    printFloat(1, 45, "Fuel: %f", lander.fuel);
}
