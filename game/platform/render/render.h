// The kit's drawing: the 480x272 framebuffer, pictures, rectangles and the
// 8x8 text font. Draws into memory only; the desktop area shows the frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Screen
constexpr int SCREEN_WIDTH = 480;
constexpr int SCREEN_HEIGHT = 272;

// Colours are 32-bit words 0xAABBGGRR (red in the low byte).
constexpr uint32_t RGBA(unsigned r, unsigned g, unsigned b, unsigned a = 255) {
    return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(g) << 8) | uint32_t(r);
}

// ---------------------------------------------------------------------------
// Images
enum PixelFormat {
    PF_5551 = 1,  // 5 bits per colour, 1 alpha bit (alpha >= 128 is opaque)
    PF_8888 = 3,  // full 8-bit channels and alpha
};

struct ImageOpacity;  // render/image_opacity.h
// Holds an ImageOpacity for an Image: copying the Image copies it.
class ImageOpacityCache {
public:
    ImageOpacityCache();
    ~ImageOpacityCache();
    ImageOpacityCache(const ImageOpacityCache& other);
    ImageOpacityCache& operator=(const ImageOpacityCache& other);
    ImageOpacityCache(ImageOpacityCache&& other) noexcept;
    ImageOpacityCache& operator=(ImageOpacityCache&& other) noexcept;
    ImageOpacity& get();              // made empty on first use
    const ImageOpacity& get() const;  // an empty one when none was made

private:
    std::unique_ptr<ImageOpacity> p_;
};

struct Image {
    uint16_t width = 0, height = 0;                    // picture size
    int frameWidth = 0, frameHeight = 0;               // one frame of a strip or grid; 0 = none
    int posX = 0, posY = 0;                            // draw position
    int drawWidth = 0, drawHeight = 0;                 // drawn size
    float srcX0 = 0, srcY0 = 0, srcX1 = 0, srcY1 = 0;  // source rectangle, pixels
    int pivotX = 0, pivotY = 0;  // rotation centre, relative to the source rectangle
    int angle = 0;               // whole degrees, clockwise on screen

    PixelFormat format = PF_8888;
    std::vector<uint32_t> pixels;  // width * height words 0xAABBGGRR, row-major.
                                   // PF_5551 images hold colours already reduced to
                                   // 5 bits per channel and alpha 0 or 255.

    // What the renderer knows of the rows of the picture (filled by
    // gfxClassifyImage; empty: not known, every pixel is blended). Its
    // contents belong to the render area.
    ImageOpacityCache opacity;
};

// Loads a PNG (any colour type and depth). Returns nullptr when the file is
// missing or not a readable PNG. While a transparent colour is set, pixels of
// a PNG without alpha equal to the key get alpha 0.
Image* gfxLoadImage(const std::string& path, PixelFormat format);
// Decodes a PNG already in memory (same rules as gfxLoadImage).
Image* gfxLoadImageFromMemory(const uint8_t* data, size_t size, PixelFormat format);
void gfxDeleteImage(Image* img);
// Records which rows of the picture (per column of frames) are fully
// transparent, fully opaque or mixed. The loaders call it, and selecting a
// frame of another width redoes it; an Image filled by hand may call it
// once its pixels are final (and must call it again after changing them).
void gfxClassifyImage(Image* img);
void gfxSetTransparentColor(uint32_t color);
void gfxDisableTransparentColor();

// Draws the image as its fields say. With angle, pivotX and pivotY all 0 it is
// drawn unrotated with its top-left corner at (posX, posY); otherwise rotated
// by angle about the pivot, the pivot landing on (posX, posY).
void gfxDrawImage(Image* img);
void gfxSetImageFrame(Image* img, int n);

// Rectangles: from (x0, y0) up to but not including (x1, y1).
void gfxFillRect(int x0, int y0, int x1, int y1, uint32_t color);
// Corner colours: top-left, top-right, bottom-left, bottom-right.
void gfxGradientRect(int x0, int y0, int x1, int y1, uint32_t c1, uint32_t c2, uint32_t c3,
                     uint32_t c4);
void gfxClearScreen(uint32_t color);
// A cover over the whole scene, drawn the same way every frame (a dark
// cave's veil): fills and straight picture draws between the two calls give
// the pixels they would give drawn as they come, but where nothing under
// the cover changed since the buffer last showed the same cover over the
// same backdrop, the pixels are left as they are. The pictures drawn must
// stay as they are until gfxEndOverlay.
void gfxBeginOverlay();
void gfxEndOverlay();
// A backdrop layer: an opaque picture over the whole screen and the fills
// and straight picture draws that follow it (a cave's tiles), up to
// gfxEndBackdropLayer. They give the pixels they would give drawn as they
// come; while the same layer comes pass after pass (a view standing
// still) it is put back from what was kept instead of drawn again. The
// pictures drawn must stay as they are until gfxEndBackdropLayer.
void gfxBeginBackdropLayer();
void gfxEndBackdropLayer();

enum AlphaMode {
    GFX_ALPHA_NONE = 0,      // no blending: source replaces destination
    GFX_ALPHA_CONST = 2,     // every pixel's alpha scaled by the coefficient 0..255
    GFX_ALPHA_DEFAULT = 256  // each pixel's own alpha
};
void gfxSetAlpha(int mode, int coefficient = 255);
void gfxSetBilinear(bool on);
// Inclusive clipping rectangle.
void gfxSetClipping(int x0, int y0, int x1, int y1);
void gfxSetDrawTarget();  // draw into the screen buffer

void gfxInit();
void gfxShutdown();
void gfxStartDrawing();  // restores default blending
void gfxEndDrawing();    // the frame is finished

// The draw buffer (480 x 272 words) and the last finished frame.
uint32_t* gfxFramebuffer();
const uint32_t* gfxShownFrame();

// Renderer state reset (tests).
void gfxResetState();

// ---------------------------------------------------------------------------
// Text: 8x8 font, printable ASCII plus button glyphs.
constexpr char GLYPH_CROSS = 1, GLYPH_CIRCLE = 2, GLYPH_SQUARE = 3, GLYPH_TRIANGLE = 4;

extern int textCursorX, textCursorY;
void textInit();
void textSetColor(uint32_t color);
void textSetBackground(uint32_t color);  // alpha 0 draws no background
void textPrint(const std::string& s);    // "\n" goes to x 0 of the next line
void textPrintAt(int x, int y, const std::string& s);
int textWidth(const std::string& s);  // pixels

// Text colours in force, so a modal screen can put them back.
uint32_t textColor();
uint32_t textBackground();
// The pad glyphs (bit n - 1 for GLYPH n) printed into the frame on show;
// gfxEndDrawing hands the frame's glyphs over with textFrameShown.
uint32_t textGlyphsShown();
void textFrameShown();
