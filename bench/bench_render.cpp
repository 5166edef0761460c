// One busy frame of the software renderer: a full-screen backdrop, 300 tiles
// from a strip, 50 rotated sprites with bilinear filtering and a screen of
// text. The game draws one of these 60 times a second. The same scene drawn
// by SDL2's own software renderer gives a yardstick from outside the game.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "images.h"
#include "platform/kit.h"

namespace {

Image makeImage(int w, int h) { return support::makeImage(w, h, 0u); }

struct Scene {
    Image backdrop = makeImage(SCREEN_WIDTH, SCREEN_HEIGHT);
    Image tiles = makeImage(256, 32);
    Image sprite = makeImage(28, 28);
    std::string text;

    Scene() {
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                backdrop.pixels[y * SCREEN_WIDTH + x] = RGBA(x / 2, y, (x + y) / 3);
        // Frame 0 is see-through; the others are rock under a curved keyed
        // sky, as 5-5-5-1 cave tiles loaded over a cyan key are.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 256; ++x) {
                const int fx = x % 32;
                const bool hole = x < 32 || y < 4 + (fx * (32 - fx)) / (8 + x / 32);
                tiles.pixels[y * 256 + x] = hole ? RGBA(0, 255, 255, 0) : RGBA(120, 90 + y, 60);
            }
        tiles.frameWidth = 32;
        tiles.frameHeight = 32;
        // A lander-like sprite: an opaque body inside transparent corners,
        // with the half-texel inset and centred pivot the game uses.
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 28; ++x) {
                const int dx = x - 14, dy = y - 14;
                sprite.pixels[y * 28 + x] =
                    dx * dx + dy * dy < 150 ? RGBA(200, 200, 220) : RGBA(0, 255, 255, 0);
            }
        sprite.srcX0 = sprite.srcY0 = 0.5f;
        sprite.srcX1 = sprite.srcY1 = 27.5f;
        sprite.drawWidth = sprite.drawHeight = 27;
        sprite.pivotX = sprite.pivotY = 14;
        for (int line = 0; line < 34; ++line) {
            for (int c = 0; c < 60; ++c) text += char(33 + (line * 60 + c) % 94);
            text += '\n';
        }
    }

    void drawFrame(int frame) {
        gfxStartDrawing();
        gfxClearScreen(0xFF000000u);
        gfxDrawImage(&backdrop);
        for (int i = 0; i < 300; ++i) {
            gfxSetImageFrame(&tiles, 1 + i % 7);
            tiles.posX = (i % 15) * 32 - 8;
            tiles.posY = ((i / 15) % 9) * 32 - 4;
            gfxDrawImage(&tiles);
        }
        for (int i = 0; i < 50; ++i) {
            sprite.angle = frame * 2 + i * 7;
            sprite.posX = 20 + (i % 10) * 46;
            sprite.posY = 30 + (i / 10) * 50;
            gfxDrawImage(&sprite);
        }
        textSetColor(0xFFC8C8C8u);
        textSetBackground(0);
        textPrintAt(0, 0, text);
        gfxEndDrawing();
    }
};

void BM_RenderFrame(benchmark::State& state) {
    gfxInit();
    textInit();
    gfxSetBilinear(true);
    gfxSetClipping(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    Scene scene;
    int frame = 0;
    for (auto _ : state) {
        scene.drawFrame(frame++);
        benchmark::DoNotOptimize(gfxShownFrame()[SCREEN_WIDTH * 100 + 100]);
    }
    gfxResetState();
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);

SDL_Texture* toTexture(SDL_Renderer* r, const Image& img) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                       img.width, img.height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, img.pixels.data(), img.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// The same frame through SDL_CreateSoftwareRenderer: textures blended per
// pixel, the sprites rotated with linear filtering, and the text as 8 x 8
// glyph copies from a font strip (half of each glyph's pixels set, about
// what the game's font has).
void BM_RenderFrameSdl(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_WIDTH, SCREEN_HEIGHT, 32,
                                                          SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!r) {
        state.SkipWithError(SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    Scene scene;
    Image font = makeImage(8 * 94, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8 * 94; ++x)
            font.pixels[y * 8 * 94 + x] = (x + y) % 2 ? RGBA(200, 200, 200) : 0u;
    SDL_Texture* backdrop = toTexture(r, scene.backdrop);
    SDL_Texture* tiles = toTexture(r, scene.tiles);
    SDL_Texture* sprite = toTexture(r, scene.sprite);
    SDL_Texture* glyphs = toTexture(r, font);
    int frame = 0;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, backdrop, nullptr, nullptr);
        for (int i = 0; i < 300; ++i) {
            const int f = 1 + i % 7;
            const SDL_Rect src{f * 32, 0, 32, 32};
            const SDL_Rect dst{(i % 15) * 32 - 8, ((i / 15) % 9) * 32 - 4, 32, 32};
            SDL_RenderCopy(r, tiles, &src, &dst);
        }
        for (int i = 0; i < 50; ++i) {
            const SDL_Rect src{0, 0, 27, 27};
            const SDL_Rect dst{20 + (i % 10) * 46 - 14, 30 + (i / 10) * 50 - 14, 27, 27};
            const SDL_Point pivot{14, 14};
            SDL_RenderCopyEx(r, sprite, &src, &dst, frame * 2 + i * 7, &pivot, SDL_FLIP_NONE);
        }
        for (int line = 0; line < 34; ++line)
            for (int c = 0; c < 60; ++c) {
                const int g = (line * 60 + c) % 94;
                const SDL_Rect src{g * 8, 0, 8, 8}, dst{c * 8, line * 8, 8, 8};
                SDL_RenderCopy(r, glyphs, &src, &dst);
            }
        SDL_RenderPresent(r);
        ++frame;
        benchmark::DoNotOptimize(static_cast<uint32_t*>(surface->pixels)[SCREEN_WIDTH * 100 + 100]);
    }
    for (SDL_Texture* t : {backdrop, tiles, sprite, glyphs})
        if (t) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_RenderFrameSdl)->Unit(benchmark::kMicrosecond);

}  // namespace
