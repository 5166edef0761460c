// The time trial's display over the scaled picture: the running clock in the
// bottom right corner, the ahead/behind figure at each split beside it, and
// the results card at a level's end. Like the notices, it lives in the
// window only: never in the framebuffer, screenshots, --png-at or the trace.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/settings.h"
#include "platform/desktop/window.h"
#include "platform/input/input.h"
#include "platform/render/font_glyphs.h"
#include "platform/render/render.h"
#include "platform/system/run_options.h"
#include "platform/system/system.h"

namespace {
// Milliseconds: the split figure shows 3 s, the results card 6 s, each fading out over its last
// 500 ms.
constexpr uint32_t kSplitMs = 3000, kCardMs = 6000, kFadeMs = 500;
// An alpha below 255, so the picture shows through the plate once its texture is blended.
constexpr uint32_t kPlate = RGBA(12, 16, 30, 200);
constexpr uint32_t kText = RGBA(230, 232, 240);
constexpr uint32_t kHeading = RGBA(255, 214, 120);
constexpr uint32_t kAhead = RGBA(120, 230, 120);
constexpr uint32_t kBehind = RGBA(255, 120, 110);

struct Line {
    std::string text;
    uint32_t color = kText;
};

// A texture cached with the lines it was built from; drop frees it and clears the lines, forcing
// the next buildPlate to rebuild.
struct Plate {
    SDL_Texture* texture = nullptr;
    std::vector<Line> lines;
    int width = 0, height = 0;
    void drop() {
        if (texture) SDL_DestroyTexture(texture);
        texture = nullptr;
        lines.clear();
    }
};

// The sys calls only record requests; trialDraw, called with the renderer, turns them into
// timestamps and textures, so the game side never touches SDL.
struct TrialLayer {
    bool clockShown = false;
    int clockPasses = 0;
    bool splitPending = false;
    uint32_t splitAt = 0;
    int splitPasses = 0;
    bool cardPending = false;
    bool cardShown = false;
    uint32_t cardAt = 0;
    TrialCard card;
    Plate clock, split, results;
};
TrialLayer gTrial;

// Passes at 60 a second to m:ss.hh, rounding down: 3725 passes are 6208 hundredths, "1:02.08".
// Negative counts show as zero.
std::string timeText(int passes) {
    const long long hundredths = (long long)std::max(passes, 0) * 100 / 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld.%02lld", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return buf;
}

// The sign first, then the size: -90 gives "-0:01.50"; zero gets '+'.
std::string signedTime(int passes) {
    std::string out(1, passes < 0 ? '-' : '+');
    out += timeText(std::abs(passes));
    return out;
}

const char* medalName(TrialMedal m) {
    switch (m) {
    case MEDAL_GOLD: return "GOLD";
    case MEDAL_SILVER: return "SILVER";
    case MEDAL_BRONZE: return "BRONZE";
    default: return "none";
    }
}

// Text on a dark translucent plate, one font pixel per picture pixel; rebuilt
// only when the lines change.
void buildPlate(SDL_Renderer* r, Plate& p, const std::vector<Line>& lines) {
    // The clock's plate is rebuilt only when its text changes, not every frame.
    if (p.texture && lines.size() == p.lines.size() &&
        std::equal(lines.begin(), lines.end(), p.lines.begin(), [](const Line& a, const Line& b) {
            return a.text == b.text && a.color == b.color;
        }))
        return;
    p.drop();
    p.lines = lines;
    size_t widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.text.size());
    // Five pixels of margin each side and rows FONT_CELL + 3 apart from 4 down; the drawing loop
    // below uses the same offsets.
    p.width = int(widest) * FONT_CELL + 10;
    p.height = int(lines.size()) * (FONT_CELL + 3) + 6;
    std::vector<uint32_t> px(size_t(p.width) * size_t(p.height), kPlate);
    for (size_t li = 0; li < lines.size(); ++li) {
        const std::string& t = lines[li].text;
        for (size_t ci = 0; ci < t.size(); ++ci) {
            const uint8_t* g = fontGlyph((unsigned char)t[ci]);
            if (!g) continue;
            for (int y = 0; y < FONT_CELL; ++y)
                for (int x = 0; x < FONT_CELL; ++x)
                    if (g[y] & (0x80 >> x))
                        px[size_t(4 + int(li) * (FONT_CELL + 3) + y) * size_t(p.width) + 5 +
                           ci * FONT_CELL + size_t(x)] = lines[li].color;
        }
    }
    // The same packed format the window uses for the picture's words.
    p.texture =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
    // p.lines is already updated but with no texture the next call rebuilds, and drawing skips the
    // plate meanwhile.
    if (!p.texture) return;
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(p.texture, nullptr, px.data(), p.width * 4);
}

// Full until the last kFadeMs, then linear: life 3000, age 2750 leaves 250 ms and gives 127.
// Callers keep age below life.
Uint8 fadeAlpha(uint32_t age, uint32_t life) {
    const uint32_t left = life - age;
    return Uint8(left < kFadeMs ? 255 * left / kFadeMs : 255);
}

std::vector<Line> cardLines(const TrialCard& c) {
    std::vector<Line> out;
    out.push_back({"Level complete", kHeading});
    out.push_back({"Time    " + timeText(c.time)});
    if (c.best >= 0) {
        const int diff = c.time - c.best;
        // Below zero beats the best, shown in the ahead colour.
        out.push_back({"Best    " + timeText(c.best) + "  " + signedTime(diff), diff < 0 ? kAhead
                                                                                : diff > 0
                                                                                    ? kBehind
                                                                                    : kText});
    } else {
        out.push_back({"Best    (first finish)"});
    }
    // The author time and the medal appear only when an author time is known.
    if (c.author >= 0) {
        out.push_back({"Author  " + timeText(c.author)});
        out.push_back({std::string("Medal   ") + medalName(c.medal),
                       c.medal == MEDAL_NONE ? kText : kHeading});
    }
    if (c.recorded) out.push_back({"New record kept", kAhead});
    if (!c.note.empty()) out.push_back({c.note});
    return out;
}
}  // namespace

// Gold within 1.25 times the author's time, silver within 1.5, bronze within 2. Author 600, time
// 800: 3200 > 3000, then 1600 <= 1800, silver. long long keeps 5 * author from overflowing.
TrialMedal trialMedal(int time, int author) {
    if (author <= 0 || time <= 0) return MEDAL_NONE;
    // In whole numbers: time / author <= 1.25 is 4 * time <= 5 * author.
    const long long t = time, a = author;
    if (4 * t <= 5 * a) return MEDAL_GOLD;
    if (2 * t <= 3 * a) return MEDAL_SILVER;
    if (t <= 2 * a) return MEDAL_BRONZE;
    return MEDAL_NONE;
}

// The run's ghost option wins; otherwise headless and scripted runs go without, and windowed play
// follows the player's setting.
bool sysGhostWanted() {
    const RunOptions& o = runOptions();
    if (o.ghost) return true;
    if (o.headless || !o.inputScript.empty()) return false;
    return settingsCurrent().ghost;
}

void sysTrialClock(bool shown, int passes) {
    gTrial.clockShown = shown;
    gTrial.clockPasses = passes;
}

void sysTrialSplit(int passesBehind) {
    gTrial.splitPending = true;
    gTrial.splitPasses = passesBehind;
}

void sysTrialResults(const TrialCard& card) {
    gTrial.card = card;
    gTrial.cardPending = true;
}

void trialDraw(SDL_Renderer* r) {
    const uint32_t now = SDL_GetTicks();
    // The card's 6 s count from its first draw, not from the request.
    if (gTrial.cardPending) {
        gTrial.cardPending = false;
        gTrial.cardShown = true;
        gTrial.cardAt = now;
        gTrial.results.drop();
    }
    // Zero or below counts as ahead. The plate is built at once, though it shows only beside the
    // clock.
    if (gTrial.splitPending) {
        gTrial.splitPending = false;
        gTrial.splitAt = now;
        gTrial.split.drop();
        buildPlate(r, gTrial.split,
                   {{signedTime(gTrial.splitPasses), gTrial.splitPasses <= 0 ? kAhead : kBehind}});
    }
    if (gTrial.clockShown) {
        buildPlate(r, gTrial.clock, {{timeText(gTrial.clockPasses), kText}});
        if (gTrial.clock.texture) {
            // Four pixels in from the bottom right corner of the logical picture.
            const SDL_Rect dst{SCREEN_WIDTH - 4 - gTrial.clock.width,
                               SCREEN_HEIGHT - 4 - gTrial.clock.height, gTrial.clock.width,
                               gTrial.clock.height};
            SDL_RenderCopy(r, gTrial.clock.texture, nullptr, &dst);
            // Unsigned tick subtraction still gives the age after the counter wraps.
            if (gTrial.split.texture && now - gTrial.splitAt < kSplitMs) {
                SDL_SetTextureAlphaMod(gTrial.split.texture,
                                       fadeAlpha(now - gTrial.splitAt, kSplitMs));
                const SDL_Rect s{dst.x - 4 - gTrial.split.width, dst.y, gTrial.split.width,
                                 gTrial.split.height};
                SDL_RenderCopy(r, gTrial.split.texture, nullptr, &s);
            }
        }
    }
    if (gTrial.cardShown) {
        const uint32_t age = now - gTrial.cardAt;
        // Once its time is up the card's texture is freed straight away.
        if (age >= kCardMs) {
            gTrial.cardShown = false;
            gTrial.results.drop();
            return;
        }
        buildPlate(r, gTrial.results, cardLines(gTrial.card));
        if (!gTrial.results.texture) return;
        SDL_SetTextureAlphaMod(gTrial.results.texture, fadeAlpha(age, kCardMs));
        const SDL_Rect dst{(SCREEN_WIDTH - gTrial.results.width) / 2,
                           (SCREEN_HEIGHT - gTrial.results.height) / 2, gTrial.results.width,
                           gTrial.results.height};
        SDL_RenderCopy(r, gTrial.results.texture, nullptr, &dst);
    }
}

// A pending card counts, so callers see it from the moment it is requested.
bool trialCardShown() { return gTrial.cardShown || gTrial.cardPending; }

// Plain text of the stored card, colours dropped; it still answers after the card closed.
std::vector<std::string> trialCardLines() {
    std::vector<std::string> out;
    for (const Line& l : cardLines(gTrial.card)) out.push_back(l.text);
    return out;
}

// Textures are freed before the reset, which would only forget the pointers; this must run while
// the renderer still exists.
void trialLayerShutdown() {
    gTrial.clock.drop();
    gTrial.split.drop();
    gTrial.results.drop();
    gTrial = TrialLayer{};
}
