#pragma once
constexpr int SHIP_BOX_W = 28, SHIP_BOX_H = 28;
void updateWorld();
int shipTouches(int width, int height, float x, float y);
