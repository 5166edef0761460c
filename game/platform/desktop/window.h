// The window and the notice layer drawn over its scaled picture, shared
// between the files of the desktop area only.
#pragma once

#include <cstdint>
#include <string>


// Window (absent in headless runs).
bool windowOpen();
void windowInit();
void windowShutdown();
void windowPresent(const uint32_t* frame);
void windowPumpEvents();
uint32_t windowLiveButtons();  // buttons held on keyboard and controllers
// Holds the main thread while the window is unfocused or minimised (audio
// paused); returns at once when it is not, and in headless runs.
void windowHoldWhileUnfocused();
// Whether the window is unfocused or minimised.
bool windowUnfocused();

// The notice layer, drawn over the scaled picture.
void platformNotice(const std::string& text);
struct SDL_Renderer;
void noticeShow(const std::string& text);
bool noticeVisible();
std::string noticeText();  // the notice showing, its lines joined by blanks (tests)
void noticeDraw(SDL_Renderer* r);
void noticeShutdown();
SDL_Renderer* windowRenderer();  // tests read back what the window shows

// Frame pacing.
void pacingReset();
void pacingWaitNextFrame();
