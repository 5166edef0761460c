#pragma once
struct ScreenshotState {
    int counter = 0;
};
extern ScreenshotState screenshots;
void saveScreenshot();
