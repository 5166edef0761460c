// The flight display, the level timer and the debug panel.
#pragma once
#include <cstdint>

struct HudState {
    int timeTick = 0;  // frames of the current timer unit; never reset by a level start
};
extern HudState hud;

constexpr uint32_t HUD_BAR = 0x80000000;
constexpr uint32_t HUD_TEXT = 0xFFC8C8C8;
constexpr uint32_t HUD_VEL_SAFE = 0xA0FF3232;
constexpr uint32_t HUD_VEL_CAUTION = 0xA000E6E6;
constexpr uint32_t HUD_VEL_DANGER = 0xA00000F0;
constexpr uint32_t HUD_FUEL = 0xA014FF14;
constexpr uint32_t HUD_LIFE = 0xC832C814;
constexpr uint32_t HUD_DEBUG_TEXT = 0xFF0000C8;
constexpr uint32_t HUD_DEBUG_PANEL = 0x78000000;

void drawHud();
void updateTimer();
void drawDebugOverlay();
// The velocity box colour for the current velY, gravity and angle.
uint32_t velocityColour();
