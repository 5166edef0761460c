#pragma once
struct ScreenshotState {
    int counter = 0;
    bool numbered = false;  // the folder was looked at for earlier pictures
};
extern ScreenshotState screenshots;
void saveScreenshot();
