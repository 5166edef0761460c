// The grid walk of every play frame: tiles, the lander's box against every
// cell, landing and pickups, and the lander with its flame.
#pragma once

#include "play/play_state.h"

constexpr int SHIP_BOX_W = 28, SHIP_BOX_H = 28;
void updateWorld();
// 1 when the lander's box overlaps the rectangle (strictly on all sides).
int shipTouches(int width, int height, float x, float y);
// The tile-strip frame a cell code is drawn with.
int tileFrame(int code);
// The landing test on a fuel platform cell: lands or crashes.
void landingTest();
