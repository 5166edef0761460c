// Modal message boxes, drawn by the kit into the framebuffer over the frame
// in progress. They run their own frames and read the controller themselves.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/system/system.h"
#include "platform/system/trace.h"

namespace {
// Gives each action the word shown on its button and recorded in the trace; any other value,
// MB_NONE included, yields an empty string.
const char* actionLabel(MbAction a) {
    switch (a) {
    case MB_OK: return "Ok";
    case MB_CANCEL: return "Cancel";
    case MB_YES: return "Yes";
    case MB_NO: return "No";
    case MB_QUIT: return "Quit";
    default: return "";
    }
}

// Only the four face buttons have a glyph; any other key, PAD_START included, is drawn as '?' even
// though keyName names it.
char glyphFor(uint32_t key) {
    switch (key) {
    case PAD_CROSS: return GLYPH_CROSS;
    case PAD_CIRCLE: return GLYPH_CIRCLE;
    case PAD_SQUARE: return GLYPH_SQUARE;
    case PAD_TRIANGLE: return GLYPH_TRIANGLE;
    default: return '?';
    }
}

// These names appear only in the trace event, so a trace shows which key answers each button
// whatever glyph the box drew.
const char* keyName(uint32_t key) {
    switch (key) {
    case PAD_CROSS: return "CROSS";
    case PAD_CIRCLE: return "CIRCLE";
    case PAD_SQUARE: return "SQUARE";
    case PAD_TRIANGLE: return "TRIANGLE";
    case PAD_START: return "START";
    default: return "KEY";
    }
}

// Empty text still gives one empty line, so the box keeps a body row; a final newline adds no
// extra empty line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    if (lines.empty()) lines.push_back("");
    return lines;
}

// Cuts lines to what fits in the box (the font is 8 pixels wide).
std::vector<std::string> wrapLines(const std::vector<std::string>& in, size_t maxChars) {
    std::vector<std::string> out;
    for (const std::string& l : in) {
        // Long lines are cut at exactly maxChars with no regard to words: a 25-character line with
        // maxChars 10 becomes pieces of 10, 10 and 5.
        if (l.size() <= maxChars) {
            out.push_back(l);
            continue;
        }
        for (size_t i = 0; i < l.size(); i += maxChars) out.push_back(l.substr(i, maxChars));
    }
    return out;
}

// Box size comes from the widest of title, lines and button row, each label counting its length
// plus 3; width is 8 pixels a character plus 24, capped to the screen less 16, and height for 3
// lines is 16+12+30+24 = 82.
void drawBox(const std::string& title, const std::vector<std::string>& lines,
             const std::vector<MbButton>& buttons) {
    std::vector<std::string> labels;
    size_t widest = title.size();
    for (const auto& b : buttons)
        labels.push_back(std::string(1, glyphFor(b.key)) + " " + actionLabel(b.action));
    size_t buttonRow = 0;
    for (const auto& l : labels) buttonRow += l.size() + 3;
    widest = std::max(widest, buttonRow);
    for (const auto& l : lines) widest = std::max(widest, l.size());

    const int w = std::min(SCREEN_WIDTH - 16, int(widest) * 8 + 24);
    const int h = 16 + 12 + int(lines.size()) * 10 + 24;
    const int x0 = (SCREEN_WIDTH - w) / 2, y0 = (SCREEN_HEIGHT - h) / 2;

    gfxSetAlpha(GFX_ALPHA_DEFAULT);
    gfxFillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, RGBA(0, 0, 0, 96));
    gfxFillRect(x0 - 1, y0 - 1, x0 + w + 1, y0 + h + 1, RGBA(150, 170, 200));
    gfxFillRect(x0, y0, x0 + w, y0 + h, RGBA(24, 28, 44, 235));
    gfxGradientRect(x0, y0, x0 + w, y0 + 14, RGBA(40, 80, 150), RGBA(20, 40, 90), RGBA(40, 80, 150),
                    RGBA(20, 40, 90));
    textSetBackground(0);
    textSetColor(RGBA(255, 255, 255));
    textPrintAt(x0 + 6, y0 + 3, title);
    textSetColor(RGBA(220, 225, 235));
    int y = y0 + 22;
    for (const auto& l : lines) {
        textPrintAt(x0 + 10, y, l);
        y += 10;
    }
    // Buttons are right-aligned by stepping back from the right edge by each label's width plus a
    // 16-pixel gap, then drawn left to right; labels of 4 and 8 characters start at x0+w-136.
    int bx = x0 + w - 8;
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) bx -= int(it->size()) * 8 + 16;
    textSetColor(RGBA(255, 220, 120));
    for (const auto& l : labels) {
        textPrintAt(bx, y0 + h - 14, l);
        bx += int(l.size()) * 8 + 16;
    }
}

int runBox(const std::string& text, const std::string& title,
           const std::vector<MbButton>& buttons) {
    // The whole framebuffer and the text state are kept so each frame can redraw the box over the
    // caller's untouched picture.
    std::vector<uint32_t> saved(gfxFramebuffer(), gfxFramebuffer() + SCREEN_WIDTH * SCREEN_HEIGHT);
    const int savedX = textCursorX, savedY = textCursorY;
    const uint32_t savedColor = textColor(), savedBackground = textBackground();
    const auto lines = wrapLines(splitLines(text), size_t((SCREEN_WIDTH - 40) / 8));

    int answer = MB_NONE;
    // A headless run without a script cannot answer: treat it as the system's
    // quit request rather than waiting for ever.
    if (!inputCanAnswer()) sysQuitRequested = 1;
    // The first listed button whose key is pressed wins; a quit request ends the loop with MB_NONE
    // before any key is checked.
    while (answer == MB_NONE) {
        padReadKeys();
        if (sysQuitRequested) break;
        for (const auto& b : buttons) {
            if (padKeys.pressed & b.key) {
                answer = b.action;
                break;
            }
        }
        // Restoring first keeps the translucent shade from darkening further on every frame.
        std::copy(saved.begin(), saved.end(), gfxFramebuffer());
        drawBox(title, lines, buttons);
        // The loop ends and restarts drawing around each shown frame, so it expects a frame
        // already begun and returns with drawing started again.
        gfxEndDrawing();
        gfxSyncFrame();
        gfxStartDrawing();
    }
    // The caller's frame goes on as it was before the box.
    std::copy(saved.begin(), saved.end(), gfxFramebuffer());
    textCursorX = savedX;
    textCursorY = savedY;
    textSetColor(savedColor);
    textSetBackground(savedBackground);

    // A box that ended on a quit request is traced with a null answer.
    JsonObject ev;
    ev.add("title", title).add("text", text);
    std::string arr = "[";
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (i) arr += ',';
        arr += JsonObject::quote(std::string(keyName(buttons[i].key)) + " " +
                                 actionLabel(buttons[i].action));
    }
    arr += "]";
    ev.addRaw("buttons", arr);
    if (answer == MB_NONE)
        ev.addRaw("answer", "null");
    else
        ev.add("answer", actionLabel(MbAction(answer)));
    traceEvent("messageBox", ev);
    return answer;
}
}  // namespace

int sysMessageBox(const std::string& text, const std::string& title,
                  std::initializer_list<MbButton> buttons) {
    // A chosen Quit never reaches the caller: the run exits here with status 0.
    const int answer = runBox(text, title, std::vector<MbButton>(buttons));
    if (answer == MB_QUIT) sysExit(0);
    return answer;
}

void sysFatal(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    traceEvent("fatal", JsonObject().add("text", text));
    // However the box closes (Quit, or a quit request such as a script that
    // ran out), the run ends as a failure.
    runBox(text, "Fatal error", {{PAD_CROSS, MB_QUIT}});
    // Reached whatever runBox returned, since the only button's MB_QUIT is not acted on inside
    // runBox.
    sysExit(1);
}
