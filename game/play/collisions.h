// The grid walk of every play frame: tiles, the lander's box against every
// cell, landing and pickups, and the lander with its flame.
#pragma once
constexpr int SHIP_BOX_W = 28, SHIP_BOX_H = 28;
void updateWorld();
// 1 when the lander's box overlaps the rectangle (strictly on all sides).
int shipTouches(int width, int height, float x, float y);
// The lander is destroyed: life lost, explosion starts.
void crash();
// The tile-strip frame a cell code is drawn with.
int tileFrame(int code);
// The landing test on a fuel platform cell: lands or crashes.
void landingTest();
// An angle counts as upright in 0..9 and 351..359 (no wrap applied).
bool landerUpright(int angle);
