// Drawing one frame of an image strip.

#pragma once

struct Image;

// Selects frame n of a strip, places it at (x, y) and draws it.
void drawImageFrame(Image* img, int n, int x, int y);
