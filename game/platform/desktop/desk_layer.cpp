// The desktop layer: what a desktop window adds that the handheld never had.
// Help (F1), settings (F10), the "Paused" card after focus loss and a legend
// naming the keys behind the pad glyphs a frame shows. All of it is drawn
// over the scaled picture in the window only: never into the framebuffer,
// screenshots, --png-at pictures or the trace.
#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/settings.h"
#include "platform/desktop/text_wrap.h"
#include "platform/desktop/window.h"
#include "platform/input/bindings.h"
#include "platform/input/input.h"
#include "platform/render/font_glyphs.h"
#include "platform/render/render.h"
#include "platform/system/system.h"

namespace {
// Cards sit kCardX pixels in from each side of the picture and at least kCardY from the top;
// buildPlate also uses kCardY to decide whether lines must close up.
constexpr int kCardX = 16, kCardY = 6;
constexpr int kCardWidth = SCREEN_WIDTH - 2 * kCardX;
constexpr int kLineHeight = FONT_CELL + 2;
// Characters per line: text starts 6 pixels in, and the 16 pixels taken off leave room on both
// sides of the plate.
constexpr int kMaxChars = (kCardWidth - 16) / FONT_CELL;
// The plate's alpha is below 255 and plates are drawn with blending, so the game picture shows
// faintly through a card.
constexpr uint32_t kPlate = RGBA(12, 16, 30, 228);
constexpr uint32_t kText = RGBA(230, 232, 240);
constexpr uint32_t kHeading = RGBA(255, 214, 120);
constexpr uint32_t kHighlight = RGBA(60, 110, 150, 255);
constexpr uint32_t kBrokenText = RGBA(240, 130, 120);
constexpr uint32_t kDimText = RGBA(160, 168, 190);
constexpr int kPacksShown = 6;  // packs on the card at once; it scrolls
// Game speed moves in tens of percent between kMinGameSpeed and 100, wrapping at either end.
constexpr int kSpeedStep = 10;
constexpr const char* kTypingHint = "Type the name: Enter confirms, Backspace deletes";
// Top edge, in picture pixels, of the typing hint plate.
constexpr int kTypingHintY = 160;

// One row of the settings card.
enum RowKind {
    // The order of rows on the card comes from settingsRows, not from this enum.
    ROW_MUSIC,
    ROW_EFFECTS,
    ROW_FLASHING,
    ROW_SMOOTH,
    ROW_SPEED,
    ROW_SCALE,
    ROW_FULLSCREEN,
    ROW_BIND,
    ROW_HELP,
    ROW_CLOSE
};
// Bind rows carry their action, so one kind can stand for every remappable pad button.
struct Row {
    RowKind kind;
    int action = -1;  // ROW_BIND: the pad action
};

// Rebuilt on every call from the current bindings; the cursor is an index into this list, so its
// order is the card's order and the wrap order of Up and Down.
std::vector<Row> settingsRows() {
    std::vector<Row> rows = {{ROW_MUSIC}, {ROW_EFFECTS}, {ROW_FLASHING},  {ROW_SMOOTH},
                             {ROW_SPEED}, {ROW_SCALE},   {ROW_FULLSCREEN}};
    // Only actions with a pad bit get a row, so an action without one cannot be remapped here.
    for (int a = 0; a < BA_COUNT; ++a)
        if (bindActionPadBit(a)) rows.push_back({ROW_BIND, a});
    rows.push_back({ROW_HELP});
    rows.push_back({ROW_CLOSE});
    return rows;
}

// One text line of a plate; highlighted draws the cursor band behind it.
struct Line {
    std::string text;
    uint32_t color = kText;
    bool highlighted = false;
};

// The layer's whole state: cursor indexes the settings rows or the packs, whichever card is open;
// cardDirty makes the next deskDraw rebuild the card texture; legendText is compared against to
// know when the legend texture is stale.
struct DeskState {
    int card = DESK_NONE;
    int cursor = 0;
    int remapping = -1;  // the pad action waiting for a key or button
    SDL_Texture* cardTexture = nullptr;
    bool cardDirty = true;
    SDL_Texture* legendTexture = nullptr;
    std::string legendText;
    int legendWidth = 0, legendHeight = 0;
    int cardHeight = 0;
    std::vector<PackChoiceRow> packs;
    // -2 while the pack card waits, -1 when it was backed out of, otherwise the index of the
    // chosen pack.
    int packChoice = -2;
};
DeskState gDesk;

// rowText indexes this by action number, so the order must follow the numbering of the first
// twelve actions.
const char* kPadNames[] = {"Cross", "Circle", "Square", "Triangle", "L",    "R",
                           "Start", "Select", "Up",     "Down",     "Left", "Right"};

// Only the four face buttons have a glyph; rowText pads the empty result to two spaces so the
// columns still line up.
std::string glyph(int action) {
    switch (action) {
    case BA_CROSS: return std::string(1, GLYPH_CROSS);
    case BA_CIRCLE: return std::string(1, GLYPH_CIRCLE);
    case BA_SQUARE: return std::string(1, GLYPH_SQUARE);
    case BA_TRIANGLE: return std::string(1, GLYPH_TRIANGLE);
    default: return "";
    }
}

// "X, Space" for the first `most` keys bound to an action; "(none)" when none.
std::string keysOf(int action, size_t most, const char* sep = ", ") {
    const Bindings& b = settingsCurrent().bindings;
    std::string out;
    // For example, keys Z, Space, X, C with most 3 give "Z, Space, X"; the fourth is left out.
    for (size_t i = 0; i < b.keys[action].size() && i < most; ++i) {
        if (i) out += sep;
        out += bindKeyName(b.keys[action][i]);
    }
    return out.empty() ? "(none)" : out;
}

// Lists every controller button with no limit and returns an empty string when there is none, so
// rowText can leave out the " / " part.
std::string buttonsOf(int action) {
    const Bindings& b = settingsCurrent().bindings;
    std::string out;
    for (size_t i = 0; i < b.buttons[action].size(); ++i)
        out += (i ? ", " : "") + bindButtonName(b.buttons[action][i]);
    return out;
}

std::string padded(std::string s, size_t width) {
    // Only pads: a longer string comes back whole.
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::vector<Line> helpCard() {
    std::vector<Line> lines;
    lines.push_back({"Tuk Lander - help", kHeading});
    // The welcome line appears only when settingsFirstStart says so, in the heading colour.
    if (settingsFirstStart())
        for (const std::string& l :
             wrapText("Welcome! Dark caves flicker while you thrust: F10 turns on Reduce flashing.",
                      kMaxChars, "  "))
            lines.push_back({l, kHeading});
    for (const std::string& l : deskHelpLines())
        lines.push_back({l, l.size() && l.back() == ':' ? kHeading : kText});
    return lines;
}

std::string rowText(const Row& row) {
    const Settings& s = settingsCurrent();
    // Labels are padded to 22 columns so every value's "< >" starts in the same column.
    auto value = [](const char* label, const std::string& v) {
        return padded(label, 22) + "< " + v + " >";
    };
    // Step 3 draws "###", then dots up to kMaxVolumeStep characters in all.
    auto bar = [](int step) {
        return std::string(size_t(step), '#') + std::string(size_t(kMaxVolumeStep - step), '.');
    };
    switch (row.kind) {
    case ROW_MUSIC: return value("Music volume", bar(s.musicVolume));
    case ROW_EFFECTS: return value("Effects volume", bar(s.effectsVolume));
    case ROW_FLASHING: return value("Reduce flashing", s.game.reduceFlashing ? "On" : "Off");
    case ROW_SMOOTH: return value("Smooth effects", s.smoothEffects ? "On" : "Off");
    case ROW_SPEED: return value("Game speed", std::to_string(s.gameSpeed) + "%");
    case ROW_SCALE: return value("Window scale", std::to_string(s.windowScale) + "x");
    case ROW_FULLSCREEN: return value("Fullscreen", s.fullscreen ? "On" : "Off");
    case ROW_BIND: {
        // The row being remapped shows the prompt in place of its current keys.
        if (gDesk.remapping == row.action)
            return padded(kPadNames[row.action], 9) + "press a key or button (Esc cancels)";
        const std::string g = glyph(row.action);
        std::string text = padded(kPadNames[row.action], 9) + padded(g, 2) + keysOf(row.action, 3);
        const std::string buttons = buttonsOf(row.action);
        if (!buttons.empty()) text += " / " + buttons;
        // Keys are capped at three but buttons are not, so the text is cut to the card's width.
        return text.size() > size_t(kMaxChars) ? text.substr(0, size_t(kMaxChars)) : text;
    }
    case ROW_HELP: return "Help (F1)";
    case ROW_CLOSE: return "Close (Esc)";
    }
    // Reached only for a kind the switch does not list.
    return "";
}

std::vector<Line> settingsCard() {
    std::vector<Line> lines;
    lines.push_back({"Settings    Up/Down choose, Left/Right change, Enter", kHeading});
    const std::vector<Row> rows = settingsRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        // The Buttons heading goes above action 0's row, so it appears only when that action has a
        // pad bit.
        if (rows[i].kind == ROW_BIND && rows[i].action == 0)
            lines.push_back({"Buttons (Enter, then the new key):", kHeading});
        // The highlight compares the row index with the cursor, so the heading lines above do not
        // shift the selection.
        lines.push_back({rowText(rows[i]), kText, int(i) == gDesk.cursor});
    }
    return lines;
}

std::vector<Line> pausedCard() {
    return {{"Paused", kHeading}, {"Press any key or button to go on.", kText}};
}

// Takes the pointer by reference and clears it, so a later call or a rebuild never destroys the
// same texture twice.
void dropTexture(SDL_Texture*& t) {
    if (t) SDL_DestroyTexture(t);
    t = nullptr;
}

// White-on-dark text plate, one font pixel per picture pixel.
SDL_Texture* buildPlate(SDL_Renderer* r, const std::vector<Line>& lines, int width, int& height) {
    // Lines close up by a pixel when the card would not fit the picture.
    const int n = int(lines.size());
    // The full spacing is kept when n lines of kLineHeight plus the 8 padding pixels fit between
    // kCardY above and below; otherwise spacing drops to FONT_CELL + 1.
    const int lineHeight =
        n * kLineHeight + 8 <= SCREEN_HEIGHT - 2 * kCardY ? kLineHeight : FONT_CELL + 1;
    // 4 padding pixels above the first line and 4 below the last.
    height = n * lineHeight + 8;
    std::vector<uint32_t> px(size_t(width) * size_t(height), kPlate);
    for (size_t li = 0; li < lines.size(); ++li) {
        const int top = 4 + int(li) * lineHeight;
        // The band reaches one pixel above and below the glyph cell and stays 2 pixels in from
        // each side.
        if (lines[li].highlighted)
            for (int y = top - 1; y < top + FONT_CELL + 1; ++y)
                for (int x = 2; x < width - 2; ++x)
                    px[size_t(y) * size_t(width) + size_t(x)] = kHighlight;
        const std::string& l = lines[li].text;
        for (size_t ci = 0; ci < l.size(); ++ci) {
            const int left = 6 + int(ci) * FONT_CELL;
            // A character that would cross the right edge is dropped, together with the rest of
            // the line.
            if (left + FONT_CELL > width) break;
            const uint8_t* g = fontGlyph((unsigned char)l[ci]);
            // A character without a glyph still takes its cell, leaving a gap.
            if (!g) continue;
            // Each glyph row is one byte, with bit 7 the leftmost pixel.
            for (int y = 0; y < FONT_CELL; ++y)
                for (int x = 0; x < FONT_CELL; ++x)
                    if (g[y] & (0x80 >> x))
                        px[size_t(top + y) * size_t(width) + size_t(left + x)] = lines[li].color;
        }
    }
    SDL_Texture* t =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // The pitch is width * 4 because each pixel is one 32-bit value.
    SDL_UpdateTexture(t, nullptr, px.data(), width * 4);
    return t;
}

// Marks the card for rebuilding; every state change that shows on a card calls it.
void changed() { gDesk.cardDirty = true; }

// Settings take effect at once and are written to settings.ini.
void settingsChanged() {
    // Sound and window take the new values before the file is written, and the card is redrawn
    // last so it shows them.
    settingsApplyToSound();
    windowApplySettings();
    settingsSave();
    changed();
}

void adjust(const Row& row, int dir) {
    Settings& s = settingsCurrent();
    // Wraps instead of stopping: at 100 percent, one more step of 10 goes past hi and lands on lo,
    // and a step below lo lands on hi.
    auto cycle = [dir](int v, int lo, int hi, int step) {
        v += dir * step;
        return v > hi ? lo : v < lo ? hi : v;
    };
    switch (row.kind) {
    // Volumes stop at 0 and kMaxVolumeStep; the toggles below flip whatever dir is.
    case ROW_MUSIC: s.musicVolume = std::clamp(s.musicVolume + dir, 0, kMaxVolumeStep); break;
    case ROW_EFFECTS: s.effectsVolume = std::clamp(s.effectsVolume + dir, 0, kMaxVolumeStep); break;
    case ROW_FLASHING: s.game.reduceFlashing = !s.game.reduceFlashing; break;
    case ROW_SMOOTH: s.smoothEffects = !s.smoothEffects; break;
    case ROW_SPEED: s.gameSpeed = cycle(s.gameSpeed, kMinGameSpeed, 100, kSpeedStep); break;
    case ROW_SCALE: s.windowScale = cycle(s.windowScale, 1, kMaxWindowScale, 1); break;
    case ROW_FULLSCREEN: s.fullscreen = !s.fullscreen; break;
    // Rows with no value (bind, help, close) return before anything is applied or saved.
    default: return;
    }
    settingsChanged();
}

bool isKey(const SDL_Event& e, SDL_Scancode sc) {
    return e.type == SDL_KEYDOWN && e.key.keysym.scancode == sc;
}

// The pad buttons a key or controller press stands for under the bindings in
// effect, so that the cards answer the player's own keys.
uint32_t padBitsOf(const SDL_Event& e) {
    const Bindings& b = settingsCurrent().bindings;
    if (e.type == SDL_KEYDOWN)
        return bindPadFromKey(b, e.key.keysym.scancode, (e.key.keysym.mod & KMOD_ALT) != 0);
    if (e.type == SDL_CONTROLLERBUTTONDOWN) return bindPadFromButton(b, e.cbutton.button);
    return 0;
}

// Takes the first key or controller press after Enter on a bind row: a key replaces the action's
// whole key list with that one key and leaves its buttons alone, and a button does the reverse.
void remapTo(const SDL_Event& e) {
    Bindings& b = settingsCurrent().bindings;
    const int action = gDesk.remapping;
    if (e.type == SDL_KEYDOWN) {
        const int sc = e.key.keysym.scancode;
        if (sc == SDL_SCANCODE_ESCAPE) {
            gDesk.remapping = -1;  // cancelled
            changed();
            return;
        }
        // F1 and F10 are ignored while waiting: the row stays in remap mode instead of binding
        // them.
        if (sc == SDL_SCANCODE_F1 || sc == SDL_SCANCODE_F10) return;  // the layer's own keys
        b.keys[action] = {sc};
    } else if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        b.buttons[action] = {int(e.cbutton.button)};
    } else {
        // Mouse presses neither bind nor cancel.
        return;
    }
    gDesk.remapping = -1;
    settingsChanged();
}

void settingsEvent(const SDL_Event& e) {
    if (gDesk.remapping >= 0) {
        // While a row waits for a key every press goes to it, so Escape cancels the remap instead
        // of closing the card.
        remapTo(e);
        return;
    }
    const uint32_t bits = padBitsOf(e);
    const std::vector<Row> rows = settingsRows();
    const int n = int(rows.size());
    // The cursor is clamped into the row range before use, so a stale cursor still picks a real
    // row.
    const Row& row = rows[size_t(std::clamp(gDesk.cursor, 0, n - 1))];
    const bool enter = isKey(e, SDL_SCANCODE_RETURN) || isKey(e, SDL_SCANCODE_KP_ENTER);
    // Raw keys are tested before pad bits, so Escape and F10 close the card whatever they are
    // bound to.
    if (isKey(e, SDL_SCANCODE_ESCAPE) || isKey(e, SDL_SCANCODE_F10)) {
        deskOpen(DESK_NONE);
    } else if (isKey(e, SDL_SCANCODE_F1)) {
        deskOpen(DESK_HELP);
    } else if (isKey(e, SDL_SCANCODE_UP) || (bits & PAD_UP)) {
        // Adding n - 1 before the modulo steps back without going negative: with 12 rows, cursor 0
        // becomes 11.
        gDesk.cursor = (gDesk.cursor + n - 1) % n;
        changed();
    } else if (isKey(e, SDL_SCANCODE_DOWN) || (bits & PAD_DOWN)) {
        gDesk.cursor = (gDesk.cursor + 1) % n;
        changed();
    } else if (isKey(e, SDL_SCANCODE_LEFT) || (bits & PAD_LEFT)) {
        adjust(row, -1);
    } else if (isKey(e, SDL_SCANCODE_RIGHT) || (bits & PAD_RIGHT)) {
        adjust(row, +1);
    } else if (enter || (bits & PAD_CROSS)) {
        // Enter or Cross starts a remap on a bind row, opens help or closes the card on those
        // rows, and on any other row acts as Right.
        if (row.kind == ROW_BIND) {
            gDesk.remapping = row.action;
            changed();
        } else if (row.kind == ROW_HELP) {
            deskOpen(DESK_HELP);
        } else if (row.kind == ROW_CLOSE) {
            deskOpen(DESK_NONE);
        } else {
            adjust(row, +1);
        }
    } else if (bits & (PAD_CIRCLE | PAD_START)) {
        // Circle and Start close the card, but only when no earlier branch took the press.
        deskOpen(DESK_NONE);
    }
}

std::string clipped(const std::string& s) {
    // Keeps kMaxChars - 3 characters and adds "...", so a clipped line is exactly kMaxChars long.
    return s.size() > size_t(kMaxChars) ? s.substr(0, size_t(kMaxChars - 3)) + "..." : s;
}

std::vector<Line> packsCard() {
    std::vector<Line> lines;
    lines.push_back({"Choose a level pack", kHeading});
    lines.push_back({"Up/Down choose, Enter plays, Esc goes back", kDimText});
    const int n = int(gDesk.packs.size());
    // Keeps the cursor near the middle of the six packs shown: with 10 packs and cursor 8, 8 - 3 =
    // 5 is clamped to 10 - 6 = 4, so packs 4 to 9 show, with "..." above only.
    const int first = std::clamp(gDesk.cursor - kPacksShown / 2, 0, std::max(0, n - kPacksShown));
    const int last = std::min(n, first + kPacksShown);
    if (first > 0) lines.push_back({"  ...", kDimText});
    for (int i = first; i < last; ++i) {
        const PackChoiceRow& row = gDesk.packs[size_t(i)];
        const bool playable = row.broken.empty();
        // Broken packs stay in the list, dimmed, and Up and Down move the cursor past them.
        lines.push_back({clipped(row.title), playable ? kText : kDimText, i == gDesk.cursor});
        // Details and reasons wrap (at most two lines each) so nothing is cut.
        auto wrapped = [&lines](const std::string& text, uint32_t color) {
            std::vector<std::string> parts = wrapText(text, size_t(kMaxChars - 2));
            // A third line or more is dropped; the second gets " ..." and is clipped to fit.
            if (parts.size() > 2) {
                parts.resize(2);
                parts[1] = clipped(parts[1] + " ...");
            }
            for (const std::string& l : parts) lines.push_back({"  " + l, color});
        };
        wrapped(row.detail, kDimText);
        if (!playable) wrapped("Cannot be played: " + row.broken, kBrokenText);
    }
    if (last < n) lines.push_back({"  ...", kDimText});
    return lines;
}

// The next pack that can be played from `from` in direction dir, or `from`.
int nextPlayable(int from, int dir) {
    const int n = int(gDesk.packs.size());
    // Tries at most n steps, so every other pack is looked at once, and the double modulo wraps
    // both ways: with 5 packs, from 0 and dir -1 gives 4. With no playable pack, or no packs, from
    // comes back unchanged.
    for (int step = 1; step <= n; ++step) {
        const int i = ((from + dir * step) % n + n) % n;
        if (gDesk.packs[size_t(i)].broken.empty()) return i;
    }
    return from;
}

void packsEvent(const SDL_Event& e) {
    const uint32_t bits = padBitsOf(e);
    const bool enter = isKey(e, SDL_SCANCODE_RETURN) || isKey(e, SDL_SCANCODE_KP_ENTER);
    // Backspace and Circle back out like Escape and report -1 as the choice.
    const bool back =
        isKey(e, SDL_SCANCODE_ESCAPE) || isKey(e, SDL_SCANCODE_BACKSPACE) || (bits & PAD_CIRCLE);
    const bool up = isKey(e, SDL_SCANCODE_UP) || (bits & PAD_UP);
    const bool down = isKey(e, SDL_SCANCODE_DOWN) || (bits & PAD_DOWN);
    if (back) {
        gDesk.packChoice = -1;
        deskOpen(DESK_NONE);
    } else if (up || down) {
        gDesk.cursor = nextPlayable(gDesk.cursor, up ? -1 : +1);
        changed();
    } else if ((enter || (bits & PAD_CROSS)) && !gDesk.packs.empty() &&
               gDesk.packs[size_t(gDesk.cursor)].broken.empty()) {
        // Reached only when there are packs and the cursor's pack has no broken reason.
        gDesk.packChoice = gDesk.cursor;
        deskOpen(DESK_NONE);
    }
}

// Key repeats are not presses, so holding a key acts once; a mouse click counts, which lets it
// close the paused card.
bool isPress(const SDL_Event& e) {
    return (e.type == SDL_KEYDOWN && !e.key.repeat) || e.type == SDL_CONTROLLERBUTTONDOWN ||
           e.type == SDL_MOUSEBUTTONDOWN;
}

// The window's own keys (fullscreen, screenshot) keep working over a card.
bool isWindowKey(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN) return false;
    const Bindings& b = settingsCurrent().bindings;
    return bindKeyIs(b, e.key.keysym.scancode, BA_FULLSCREEN) ||
           bindKeyIs(b, e.key.keysym.scancode, BA_SCREENSHOT);
}
}  // namespace

// Built from the current bindings on each call, so remapped keys show in help the next time the
// card is built.
std::vector<std::string> deskHelpLines() {
    const std::string cross = std::string(1, GLYPH_CROSS), circle = std::string(1, GLYPH_CIRCLE),
                      triangle = std::string(1, GLYPH_TRIANGLE);
    std::vector<std::string> text = {
        "Goal:",
        "Fly through the cave and pick up every key: the exit opens once all are taken. Then land "
        "gently on the exit pad. Landing on a fuel pad refills the tank; walls, enemies and hard "
        "landings destroy the lander.",
        "",
        "Controls (as bound now):",
        padded("Thrust", 12) + cross + " " + keysOf(BA_CROSS, 3),
        padded("Turn", 12) + keysOf(BA_LEFT, 2, "/") + ", " + keysOf(BA_RIGHT, 2, "/") + " or " +
            keysOf(BA_L, 2, "/") + ", " + keysOf(BA_R, 2, "/"),
        padded("Pause menu", 12) + keysOf(BA_START, 3),
        padded("Menus", 12) + cross + " choose, " + circle + " back: " + keysOf(BA_CIRCLE, 2),
        padded("Screenshot", 12) + triangle + " " + keysOf(BA_TRIANGLE, 2) + ", or " +
            keysOf(BA_SCREENSHOT, 1),
        padded("Window", 12) + keysOf(BA_FULLSCREEN, 1) + " fullscreen, F1 help, F10 settings",
        "",
        "Flight display (top bar):",
        "Fuel bar, keys still to find, pilot, spare lives, level name and time left.",
        "Velocity box: BLUE safe to land, YELLOW careful, RED too fast - touching down now "
        "crashes.",
        "",
        "Saving:",
        "Pause, choose Save Game; go on later with Load Game in the main menu.",
        "Each level autosaves as it starts: continue.sav.",
        "F10 settings    any other key closes this card",
    };
    std::vector<std::string> out;
    for (const std::string& t : text)
        for (const std::string& l : wrapText(t, kMaxChars, "  ")) out.push_back(l);
    return out;
}

// glyphs is a bit set with bit a for action a; each glyph shown gets up to two keys and, only when
// controllers is true, the action's first button. With no glyph shown the result is empty, and
// deskDraw then draws no legend.
std::string deskLegendText(uint32_t glyphs, bool controllers) {
    std::string out;
    for (int a = BA_CROSS; a <= BA_TRIANGLE; ++a) {
        if (!(glyphs & (1u << a))) continue;  // BA_CROSS..BA_TRIANGLE are glyphs 1..4
        if (!out.empty()) out += "  ";
        out += glyph(a) + " " + keysOf(a, 2, "/");
        const Bindings& b = settingsCurrent().bindings;
        if (controllers && !b.buttons[a].empty()) out += "/" + bindButtonName(b.buttons[a][0]);
    }
    return out;
}

std::vector<std::string> deskSettingsLines() {
    std::vector<std::string> out;
    // The settings card as text, with "> " marking the cursor row.
    for (const Line& l : settingsCard()) out.push_back((l.highlighted ? "> " : "  ") + l.text);
    return out;
}

void deskOpenPacks(const std::vector<PackChoiceRow>& rows) {
    // Resets the answer to -2 and cancels any remap before the card opens.
    gDesk.packs = rows;
    gDesk.packChoice = -2;
    gDesk.card = DESK_PACKS;
    gDesk.remapping = -1;
    // Starts on the first playable pack: 0 if pack 0 is playable, otherwise the next one; with
    // none playable it stays 0.
    gDesk.cursor = rows.empty() ? 0 : rows.front().broken.empty() ? 0 : nextPlayable(0, +1);
    changed();
}

int deskPackChoice() { return gDesk.packChoice; }

std::vector<std::string> deskPackLines() {
    std::vector<std::string> out;
    for (const Line& l : packsCard()) out.push_back((l.highlighted ? "> " : "  ") + l.text);
    return out;
}

// Returns -1 when nobody can answer, when the card was backed out of or when quit was requested;
// otherwise the chosen index.
int sysChoosePack(const std::vector<PackChoiceRow>& rows) {
    // Only a player at the window can answer it.
    if (!windowOpen() || !inputIsLive() || rows.empty()) return -1;
    deskOpenPacks(rows);
    // The card holds the game as any card does; the loop ends when it closes.
    while (deskCard() == DESK_PACKS && !sysQuitRequested) windowHoldWhileUnfocused();
    // A quit leaves the card open, so it is closed here before returning.
    if (deskCard() == DESK_PACKS) deskOpen(DESK_NONE);
    return gDesk.packChoice >= 0 ? gDesk.packChoice : -1;
}

void deskOpen(int card) {
    // Any card but settings cancels a waiting remap; opening settings from another card puts the
    // cursor on its first row, while reopening it keeps the cursor.
    if (card != DESK_SETTINGS) gDesk.remapping = -1;
    if (card == DESK_SETTINGS && gDesk.card != DESK_SETTINGS) gDesk.cursor = 0;
    gDesk.card = card;
    changed();
}

int deskCard() { return gDesk.card; }

// Returns true when the layer used the press; releases, motion and other non-press events always
// pass through to the game.
bool deskTakesEvent(const SDL_Event& e) {
    if (!isPress(e)) return false;
    // With no card open only F1 and F10 are taken; every other press goes to the game.
    if (gDesk.card == DESK_NONE) {
        if (isKey(e, SDL_SCANCODE_F1))
            deskOpen(DESK_HELP);
        else if (isKey(e, SDL_SCANCODE_F10))
            deskOpen(DESK_SETTINGS);
        else
            return false;
        return true;
    }
    // Fullscreen and screenshot keys pass through over a card, except while a remap waits, so they
    // can be bound to a pad action.
    if (gDesk.remapping < 0 && isWindowKey(e)) return false;
    switch (gDesk.card) {
    case DESK_PAUSED: deskOpen(DESK_NONE); break;
    // Help takes clicks without acting on them; F10 goes on to settings and any other press closes
    // it.
    case DESK_HELP:
        if (e.type == SDL_MOUSEBUTTONDOWN) break;
        deskOpen(isKey(e, SDL_SCANCODE_F10) ? DESK_SETTINGS : DESK_NONE);
        break;
    // Settings and packs also take clicks without acting on them.
    case DESK_SETTINGS:
        if (e.type != SDL_MOUSEBUTTONDOWN) settingsEvent(e);
        break;
    case DESK_PACKS:
        if (e.type != SDL_MOUSEBUTTONDOWN) packsEvent(e);
        break;
    default: break;
    }
    return true;
}

void deskDraw(SDL_Renderer* r, int controllers) {
    if (gDesk.card != DESK_NONE) {
        // The card texture is built once and reused until something calls changed or the texture
        // is missing.
        if (gDesk.cardDirty || !gDesk.cardTexture) {
            dropTexture(gDesk.cardTexture);
            const std::vector<Line> lines = gDesk.card == DESK_HELP     ? helpCard()
                                            : gDesk.card == DESK_PAUSED ? pausedCard()
                                            : gDesk.card == DESK_PACKS  ? packsCard()
                                                                        : settingsCard();
            gDesk.cardTexture = buildPlate(r, lines, kCardWidth, gDesk.cardHeight);
            gDesk.cardDirty = false;
        }
        if (!gDesk.cardTexture) return;
        // A short card sits in the middle; a long one from the top.
        const int y = std::max(kCardY, (SCREEN_HEIGHT - gDesk.cardHeight) / 2);
        // Centred vertically, but never closer than kCardY to the top.
        const SDL_Rect dst{kCardX, y, kCardWidth, gDesk.cardHeight};
        SDL_RenderCopy(r, gDesk.cardTexture, nullptr, &dst);
        return;
    }
    // While a screen takes typed text, how to type stands in for the legend.
    const bool typing = windowTextWanted();
    const std::string legend =
        typing ? kTypingHint : deskLegendText(textGlyphsShown(), controllers > 0);
    if (legend.empty()) return;
    // Rebuilt only when the legend text changes, that is, when the glyphs shown, the bindings or
    // the typing state change.
    if (legend != gDesk.legendText || !gDesk.legendTexture) {
        dropTexture(gDesk.legendTexture);
        gDesk.legendText = legend;
        // The width fits the text plus 12 pixels of margin, capped at 8 pixels less than the
        // picture.
        gDesk.legendWidth = std::min(SCREEN_WIDTH - 8, int(legend.size()) * FONT_CELL + 12);
        gDesk.legendTexture =
            buildPlate(r, {{legend, kText}}, gDesk.legendWidth, gDesk.legendHeight);
    }
    if (!gDesk.legendTexture) return;
    // Top right, clear of the notices at the bottom left; the typing hint in
    // the band the name entry screen leaves empty, under the name.
    const SDL_Rect dst = typing ? SDL_Rect{(SCREEN_WIDTH - gDesk.legendWidth) / 2, kTypingHintY,
                                           gDesk.legendWidth, gDesk.legendHeight}
                                : SDL_Rect{SCREEN_WIDTH - 4 - gDesk.legendWidth, 4,
                                           gDesk.legendWidth, gDesk.legendHeight};
    SDL_RenderCopy(r, gDesk.legendTexture, nullptr, &dst);
}

void deskShutdown() {
    // The textures are destroyed before the reset, which would otherwise lose the pointers.
    dropTexture(gDesk.cardTexture);
    dropTexture(gDesk.legendTexture);
    // A fresh DeskState puts back the defaults: no card, cursor 0, no remap, choice -2.
    gDesk = DeskState{};
}
