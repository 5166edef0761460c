// The desktop around the game: the window and its pacing, message boxes,
// notices, the player's settings and the run's start and end.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Shows the finished frame; paces to 60 frames per second (never waits when
// late, never skips). Headless runs do not wait.
void gfxSyncFrame();
void sysWaitVblank();     // wait for the next display refresh (no wait headless)
void sysSleepMs(int ms);  // no wait headless

enum MbAction { MB_NONE = 0, MB_OK = 1, MB_CANCEL = 2, MB_YES = 3, MB_NO = 4, MB_QUIT = 5 };
struct MbButton {
    uint32_t key;  // PAD_CROSS, PAD_TRIANGLE, ...
    MbAction action;
};
// Modal box drawn into the framebuffer. Returns the chosen action; a chosen
// Quit exits the program with status 0. Returns MB_NONE when the quit
// request arrives while it waits.
int sysMessageBox(const std::string& text, const std::string& title,
                  std::initializer_list<MbButton> buttons);
// The fatal box: prints to stderr, shows the box, exits with status 1.
void sysFatal(const std::string& text);

// ---------------------------------------------------------------------------
// Player settings that last between runs (settings.ini in the user's config
// folder). Scripted and headless runs get the defaults unless --config-dir
// names a folder.
struct GameSettings {
    bool effects = true;          // "Sound FX"
    bool music = true;            // "BackGround Music"
    bool particles = true;        // "Particle System"
    bool reduceFlashing = false;  // the dark-cave veil eases instead of flickering
    bool operator==(const GameSettings&) const = default;
};
const GameSettings& sysGameSettings();
// Records the options as they are now; settings.ini is rewritten only when
// they differ from what it holds.
void sysStoreGameSettings(const GameSettings& s);

// Brief feedback for the player drawn over the picture in the window only
// (never into the framebuffer); nothing in headless runs.
void sysShowNotice(const std::string& text);
// The handler of the screenshot key, which is not a pad button: it works in
// any loop and never answers a message box.
void sysSetScreenshotHandler(void (*handler)());

// The level pack chooser, a card over the window's picture (never in the
// framebuffer or the trace). Each row is a pack: its title, a line about it
// (author, levels, progress) and, for a pack that cannot be played, why;
// those rows are shown but cannot be picked. Returns the row picked, or -1
// when the player backed out, the run is quitting or has no window.
struct PackChoiceRow {
    std::string title;
    std::string detail;
    std::string broken;  // "" when the pack can be played
};
int sysChoosePack(const std::vector<PackChoiceRow>& rows);

// ---------------------------------------------------------------------------
// The time trial's display, drawn over the picture in the window only (never
// into the framebuffer); nothing in headless runs.
// The running clock in passes (60 a second); hidden when `shown` is false.
void sysTrialClock(bool shown, int passes);
// Ahead (negative) or behind (positive) the ghost at a split, in passes;
// shown beside the clock for a few seconds.
void sysTrialSplit(int passesBehind);
enum TrialMedal : int { MEDAL_NONE, MEDAL_BRONZE, MEDAL_SILVER, MEDAL_GOLD };
// What the results card at a level's end shows.
struct TrialCard {
    int time = 0;     // this run, in passes
    int best = -1;    // the best before this run; -1: none
    int author = -1;  // the author time; -1: none
    TrialMedal medal = MEDAL_NONE;
    bool recorded = false;  // this run became the record kept
    std::string note;       // why no record was kept, or empty
};
void sysTrialResults(const TrialCard& card);
// The medal a time earns against an author time: gold up to 1.25 times it,
// silver up to 1.5 times, bronze up to twice.
TrialMedal trialMedal(int time, int author);
// Whether the ghost is drawn: [play] ghost in settings.ini for windowed play
// (default on), and in scripted and headless runs only with --ghost.
bool sysGhostWanted();
