// The window and the notice layer drawn over its scaled picture, shared
// between the files of the desktop area only.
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
// Typed text for the game while a screen asks for it (see padWantText).
void windowWantText(bool on);
std::string windowTakeTyped();  // the text typed since the last sample
bool windowTextWanted();        // whether a screen takes typed text now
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

// The desktop layer: the help, settings and paused cards and the button
// legend, drawn over the scaled picture like the notices and never into the
// framebuffer. A card open in a live run holds the game, as focus loss does.
enum DeskCard : int { DESK_NONE, DESK_HELP, DESK_SETTINGS, DESK_PAUSED, DESK_PACKS };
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
// The pack chooser's card: the rows to choose from, the choice once made
// (-2 while the card waits, -1 backed out, else the row) and its lines with
// the cursor's row marked (tests).
struct PackChoiceRow;
void deskOpenPacks(const std::vector<PackChoiceRow>& rows);
int deskPackChoice();
std::vector<std::string> deskPackLines();
// Applies the window settings (scale, fullscreen) after a change.
void windowApplySettings();

// The time trial's layer (clock, split figure, results card), drawn over the
// picture under the desktop layer's cards.
void trialDraw(SDL_Renderer* r);
bool trialCardShown();
std::vector<std::string> trialCardLines();  // the results card's text (tests)
void trialLayerShutdown();
