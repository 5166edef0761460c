// The kit: the 2D graphics, controller, sound and system layer the game is
// written against. Everything here is implemented in game/platform; it is the
// only place that talks to SDL, the clock, the file system or threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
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

struct Image {
    uint16_t width = 0, height = 0;       // picture size
    int frameWidth = 0, frameHeight = 0;  // one frame of a strip or grid; 0 = none
    int posX = 0, posY = 0;               // draw position
    int drawWidth = 0, drawHeight = 0;    // drawn size
    float srcX0 = 0, srcY0 = 0, srcX1 = 0, srcY1 = 0;  // source rectangle, pixels
    int pivotX = 0, pivotY = 0;           // rotation centre, relative to the source rectangle
    int angle = 0;                        // whole degrees, clockwise on screen

    PixelFormat format = PF_8888;
    std::vector<uint32_t> pixels;  // width * height words 0xAABBGGRR, row-major.
                                   // PF_5551 images hold colours already reduced to
                                   // 5 bits per channel and alpha 0 or 255.

    // What each row of each column of frames holds, filled by
    // gfxClassifyImage: drawing skips rows and frames that show nothing and
    // copies opaque rows whole. Empty: not known, every pixel is blended.
    struct Opacity {
        enum : uint8_t { ROW_MIXED = 0, ROW_TRANSPARENT = 1, ROW_OPAQUE = 2 };
        int columnWidth = 0;        // pixels; the frame width, or the picture's
        int columns = 0;            // columns of frames across the picture
        std::vector<uint8_t> rows;  // [y * columns + column]
        // How many rows above row y are transparent, and how many opaque, in
        // each column: [y * columns + column] for y from 0 to height, so a
        // frame is known to show nothing without looking at each row.
        std::vector<uint32_t> transparentAbove, opaqueAbove;
        // Each picture row cut into runs, so that a row mixing long stretches
        // (a veil's even band, a hole) is not blended pixel by pixel: a run
        // is transparent, opaque, one repeated word (RUN_UNIFORM) or mixed,
        // and ends where the next begins (the last at the width). Row y's
        // runs are runs[runRows[y]] up to runs[runRows[y + 1]].
        enum : uint8_t { RUN_UNIFORM = 3 };
        struct Run {
            uint16_t start;
            uint8_t kind;
        };
        std::vector<uint32_t> runRows;  // height + 1 entries
        std::vector<Run> runs;
        // A number no other classification in this run of the program has
        // (0: none). The pixels must not change while it stands, so a buffer
        // that still holds a copy of the same picture is known to match it.
        uint64_t generation = 0;
    } opacity;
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

enum AlphaMode {
    GFX_ALPHA_NONE = 0,     // no blending: source replaces destination
    GFX_ALPHA_CONST = 2,    // every pixel's alpha scaled by the coefficient 0..255
    GFX_ALPHA_DEFAULT = 256 // each pixel's own alpha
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
// Shows the finished frame; paces to 60 frames per second (never waits when
// late, never skips). Headless runs do not wait.
void gfxSyncFrame();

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
int textWidth(const std::string& s);     // pixels

// ---------------------------------------------------------------------------
// Controller
enum PadButton : uint32_t {
    PAD_SELECT = 0x1,
    PAD_START = 0x8,
    PAD_UP = 0x10,
    PAD_RIGHT = 0x20,
    PAD_DOWN = 0x40,
    PAD_LEFT = 0x80,
    PAD_L = 0x100,
    PAD_R = 0x200,
    PAD_TRIANGLE = 0x1000,
    PAD_CIRCLE = 0x2000,
    PAD_CROSS = 0x4000,
    PAD_SQUARE = 0x8000,
};

struct PadKeys {
    uint32_t held = 0, pressed = 0, released = 0;
    int repeatDelay = 0, repeatInterval = 0;  // samples; interval 0 = no auto-repeat
    uint32_t repeatMask = PAD_UP | PAD_RIGHT | PAD_DOWN | PAD_LEFT | PAD_L | PAD_R;
    int repeatCounter = 0;  // samples the button set has stayed unchanged
};
extern PadKeys padKeys;

// One controller sample (live, scripted or replayed) into padKeys.
void padReadKeys();
// The auto-repeat rule applied to a new raw sample (exposed for tests).
void padApplySample(PadKeys& pad, uint32_t newHeld);

// ---------------------------------------------------------------------------
// Sound
struct Sound;
using SoundEndHandler = int (*)(Sound* sound, int voice);

struct Sound {
    // Written by the main thread, read by the audio thread.
    std::atomic<uint16_t> leftVolume{32768};
    std::atomic<uint16_t> rightVolume{32768};
    std::atomic<SoundEndHandler> endHandler{nullptr};

    std::string name;  // role word, used in traces

    // Sample data; immutable once loaded.
    enum Kind { WAV, BGM } kind = WAV;
    std::vector<int16_t> pcm;  // WAV: interleaved 16-bit samples
    int channels = 1;
    int repeat = 1;            // WAV: each sample output 1, 2 or 4 times
    std::vector<uint8_t> adpcm;  // BGM: 4-bit codes, low nibble first
    int divider = 0;             // BGM: 0 44100, 1 22050, 2 11025
};

constexpr int SND_VOICES = 8;

void sndInit();
void sndFrameUpdate();
Sound* sndLoadSound(const std::string& path);          // PCM WAV; nullptr on failure
Sound* sndLoadBgm(const std::string& path, int stream);  // .bgm; nullptr on failure
void sndPlay(Sound* s, int voice);
void sndPause(Sound* s, int mode);  // 1 pause, 0 resume, -1 toggle
void sndStop(Sound* s);
void sndSetName(Sound* s, const std::string& role);  // role word for traces

// Four output channels of 1024-frame stereo blocks, mixed into the output.
using AudioFillCallback = void (*)(int16_t* block, unsigned frames, void* user);
constexpr int AUDIO_CHANNELS = 4;
constexpr unsigned AUDIO_BLOCK_FRAMES = 1024;
void audioInit();
void audioSetChannelCallback(int channel, AudioFillCallback cb, void* user);

// Mixes `frames` stereo frames of everything playing (voices and channels)
// into out (interleaved). Runs on the audio thread, or on the main thread in
// headless runs.
void audioMix(int16_t* out, unsigned frames);

// ---------------------------------------------------------------------------
// Maths
float mathCosDeg(float angle, float radius);
// A world or screen position as a whole pixel: (int)v, truncated towards
// zero, for every v within +-2^30; beyond that the nearest end of the range,
// and 0 for NaN. The plain conversion is undefined out of the int range, and
// the margin leaves room for the sizes added to a position.
constexpr int MAX_PIXEL_COORD = 1 << 30;
constexpr int mathPixel(float v) {
    if (!(v == v)) return 0;
    if (v >= float(MAX_PIXEL_COORD)) return MAX_PIXEL_COORD;
    if (v <= -float(MAX_PIXEL_COORD)) return -MAX_PIXEL_COORD;
    return int(v);
}
float mathSinDeg(float angle, float radius);
int mathCosInt(int angle, int radius);
int mathSinInt(int angle, int radius);

// Mersenne twister (std::mt19937 semantics).
void sysMtInit(uint32_t seed);
uint32_t sysMtUInt();
// Seed source for the game's random numbers: the calendar time in seconds,
// or the --seed value when one was given.
uint32_t sysRandomSeed();

// ---------------------------------------------------------------------------
// System
extern std::atomic<int> sysQuitRequested;

enum MbAction { MB_NONE = 0, MB_OK = 1, MB_CANCEL = 2, MB_YES = 3, MB_NO = 4, MB_QUIT = 5 };
struct MbButton {
    uint32_t key;    // PAD_CROSS, PAD_TRIANGLE, ...
    MbAction action;
};
// Modal box drawn into the framebuffer. Returns the chosen action; a chosen
// Quit exits the program with status 0. Returns MB_NONE when the quit
// request arrives while it waits.
int sysMessageBox(const std::string& text, const std::string& title,
                  std::initializer_list<MbButton> buttons);
// The fatal box: prints to stderr, shows the box, exits with status 1.
void sysFatal(const std::string& text);

// Ends the program at once.
[[noreturn]] void sysExit(int status);
void sysWaitVblank();       // wait for the next display refresh (no wait headless)
void sysSleepMs(int ms);    // no wait headless

// Files. A path beginning "ms0:/" (any case) maps into the memory-stick
// folder; every other relative path names a file of the game folder, which the
// user's data folder (when the run has one) overlays: reads find the user's
// copy first, writes always go to the user's folder.
std::string sysResolvePath(const std::string& path);       // where a read looks
std::string sysResolveWritePath(const std::string& path);  // where a write goes (folders made)
// What a file read holds; each kind has its own size limit (sysFileLimit).
enum class FileKind { Map, Save, Settings, Config, Name, InputScript, Picture, Sound, Mp3 };
size_t sysFileLimit(FileKind kind);
// Traces a file event. A read opens plain files only, never blocking on a
// FIFO or a device.
FILE* sysOpen(const std::string& path, const char* mode);
// A whole plain file of at most sysFileLimit(kind) bytes; false for anything
// else (a message on stderr says why when the file exists).
bool sysReadFile(const std::string& path, std::vector<uint8_t>& out, FileKind kind);
// Writes via a hidden temporary file in the same folder and a rename. On
// failure err holds the system's reason.
bool sysWriteFileAtomic(const std::string& path, const void* data, size_t size,
                        std::string* err);
// True for the name of such a temporary; listings never show one.
bool sysIsTemporaryName(const std::string& name);
// Removes the temporaries that writes killed part-way left in a folder.
void sysRemoveStaleTemporaries(const std::string& folder);
struct DirEntry {
    std::string name;
    bool isDir = false;
};
// Lists a folder without "." and "..", sorted by name; a game-relative folder
// lists the user's and the game folder's entries together. False when it
// cannot be opened.
bool sysListDir(const std::string& path, std::vector<DirEntry>& out);

// PNG writer: rows `stride` pixels apart; alpha 0 writes RGB, 1 RGBA.
// Atomic (hidden temporary file then rename). Returns false on any failure,
// with the reason in err when given.
bool writePng(const std::string& path, const uint32_t* pixels, int width, int height,
              int stride, int alpha, std::string* err = nullptr);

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
