#pragma once
struct HudState {
    int timeTick = 0;
};
extern HudState hud;
void drawHud();
void updateTimer();
void drawDebugOverlay();
