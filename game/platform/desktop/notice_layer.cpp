// Short notices ("Screenshot saved: ...", "Game saved", controller changes,
// settings errors) drawn over the scaled picture in the window. They live
// only in the window: never in the framebuffer, screenshots or traces.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/text_wrap.h"
#include "platform/desktop/window.h"
#include "platform/input/input.h"
#include "platform/render/font_glyphs.h"
#include "platform/render/render.h"
#include "platform/system/system.h"

namespace {
constexpr int kMaxChars = (SCREEN_WIDTH - 16) / FONT_CELL;
constexpr uint32_t kShowMs = 3000, kFadeMs = 500;

struct NoticeState {
    std::vector<std::string> lines;
    uint32_t shownAt = 0;
    bool pending = false;  // set before the first present: the clock starts then
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
};
NoticeState gNotice;

void dropTexture() {
    if (gNotice.texture) SDL_DestroyTexture(gNotice.texture);
    gNotice.texture = nullptr;
}

// White text on a dark translucent plate, one font pixel per picture pixel.
void buildTexture(SDL_Renderer* r) {
    size_t widest = 0;
    for (const auto& l : gNotice.lines) widest = std::max(widest, l.size());
    gNotice.width = int(widest) * FONT_CELL + 8;
    gNotice.height = int(gNotice.lines.size()) * (FONT_CELL + 2) + 6;
    std::vector<uint32_t> px(size_t(gNotice.width) * gNotice.height, RGBA(16, 20, 32, 210));
    for (size_t li = 0; li < gNotice.lines.size(); ++li) {
        const std::string& l = gNotice.lines[li];
        for (size_t ci = 0; ci < l.size(); ++ci) {
            const uint8_t* g = fontGlyph((unsigned char)l[ci]);
            if (!g) continue;
            for (int y = 0; y < FONT_CELL; ++y)
                for (int x = 0; x < FONT_CELL; ++x)
                    if (g[y] & (0x80 >> x))
                        px[size_t(3 + int(li) * (FONT_CELL + 2) + y) * gNotice.width + 4 +
                           int(ci) * FONT_CELL + x] = RGBA(255, 240, 200);
        }
    }
    gNotice.texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                        gNotice.width, gNotice.height);
    if (!gNotice.texture) return;
    SDL_SetTextureBlendMode(gNotice.texture, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(gNotice.texture, nullptr, px.data(), gNotice.width * 4);
}
}  // namespace

void noticeShow(const std::string& text) {
    dropTexture();
    gNotice.lines = wrapText(text, kMaxChars);
    gNotice.pending = true;
}

bool noticeVisible() { return !gNotice.lines.empty(); }

std::string noticeText() {
    std::string out;
    for (const std::string& l : gNotice.lines) out += (out.empty() ? "" : " ") + l;
    return out;
}

void noticeDraw(SDL_Renderer* r) {
    if (gNotice.lines.empty()) return;
    const uint32_t now = SDL_GetTicks();
    if (gNotice.pending) {
        gNotice.pending = false;
        gNotice.shownAt = now;
    }
    const uint32_t age = now - gNotice.shownAt;
    if (age >= kShowMs) {
        gNotice.lines.clear();
        dropTexture();
        return;
    }
    if (!gNotice.texture) buildTexture(r);
    if (!gNotice.texture) return;
    const uint32_t left = kShowMs - age;
    SDL_SetTextureAlphaMod(gNotice.texture, Uint8(left < kFadeMs ? 255 * left / kFadeMs : 255));
    // In picture coordinates: the renderer scales them with the picture.
    const SDL_Rect dst{6, SCREEN_HEIGHT - 6 - gNotice.height, gNotice.width, gNotice.height};
    SDL_RenderCopy(r, gNotice.texture, nullptr, &dst);
}

void noticeShutdown() {
    dropTexture();
    gNotice = NoticeState{};
}
