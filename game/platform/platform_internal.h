// Pieces of the platform layer shared between its own files only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
void noticeDraw(SDL_Renderer* r);
void noticeShutdown();
SDL_Renderer* windowRenderer();  // tests read back what the window shows

// The desktop layer: the help, settings and paused cards and the button
// legend, drawn over the scaled picture like the notices and never into the
// framebuffer. A card open in a live run holds the game, as focus loss does.
enum DeskCard : int { DESK_NONE, DESK_HELP, DESK_SETTINGS, DESK_PAUSED };
union SDL_Event;
void deskOpen(int card);
int deskCard();
// Offers an event to the layer; true when it was the layer's (a key or
// button while a card is open, F1, F10). The caller then keeps it from
// the game.
bool deskTakesEvent(const SDL_Event& e);
// The layer over the picture: the open card, or the legend of the pad
// glyphs the frame shows. `controllers`: how many controllers are open.
void deskDraw(SDL_Renderer* r, int controllers);
void deskShutdown();
// The lines of the help card as the bindings stand (tests).
std::vector<std::string> deskHelpLines();
// The legend line for the glyphs in `glyphs` (bit n - 1 for glyph n).
std::string deskLegendText(uint32_t glyphs, bool controllers);
// The rows of the settings card, the cursor's row marked (tests).
std::vector<std::string> deskSettingsLines();
// Applies the window settings (scale, fullscreen) after a change.
void windowApplySettings();

// Audio device paused (true) or running.
void audioDevicePause(bool paused);

// Controller samples: scripted, live, recorded.
// A whole script text expanded into samples (small texts: tests).
bool inputParseScript(const std::string& text, std::vector<uint32_t>& out, std::string* err);
// The script file at path as the sample source, read a line at a time as the
// game asks; nothing is expanded in memory. Every line is checked first:
// false, with err naming the first bad line, when one is malformed.
bool inputStreamScript(const std::string& path, std::string* err);
std::string inputFormatSample(uint32_t buttons);
uint32_t inputNextSample();  // the next sample for padReadKeys
void inputSetScript(std::vector<uint32_t> samples, bool scripted);
void inputFlushRecording();
// True when the samples come from the window's keyboard and controllers
// (no script, no replay, no test's provider).
bool inputIsLive();
// False in headless runs with no script: nobody can answer a message box.
bool inputCanAnswer();

// The pad glyphs (bit n - 1 for GLYPH n) printed into the frame on show;
// gfxEndDrawing hands the frame's glyphs over with textFrameShown.
uint32_t textGlyphsShown();
void textFrameShown();

// Text colours in force, so a modal screen can put them back.
uint32_t textColor();
uint32_t textBackground();

// Writes a file (a path as the system takes it) through a hidden temporary in
// the same folder: the data is synced before the rename and the folder after
// it. On failure err holds the system's reason and no temporary is left.
bool writeFileAtomic(const std::string& target, const void* data, size_t size, std::string* err);

// Frame pacing.
void pacingReset();
void pacingWaitNextFrame();

// Run state.
struct RunOptions;
RunOptions& runOptionsMutable();
void traceOpen(const std::string& path);
void traceClose();
