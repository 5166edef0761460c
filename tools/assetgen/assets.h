// The asset generator's parts: each writes one group of files of the game
// folder and records the pictures it wrote, for the contact sheet.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "canvas.h"

namespace assetgen {

// How the game loads a picture: which colour turns transparent.
enum class KeyKind { White, Cyan, Black, Alpha, None };

struct ImageEntry {
    std::string path;  // relative to the game folder
    KeyKind key;
};

struct Output {
    std::string root;  // the game folder
    std::vector<ImageEntry> images;
    bool ok = true;

    std::string full(const std::string& rel) const { return root + "/" + rel; }
    void note(const std::string& rel, KeyKind key, bool written);
};

// Palette shared by every picture.
namespace pal {
extern const Rgb space;      // deepest background
extern const Rgb navy;       // panels
extern const Rgb navyLight;  // panel highlights
extern const Rgb teal;       // frames and borders
extern const Rgb tealLight;  // glows and outlines
extern const Rgb ice;        // pale text and glass
extern const Rgb orange;     // flame, highlights
extern const Rgb yellow;     // titles, flame core
extern const Rgb red;        // danger
extern const Rgb green;      // fuel, open exit
extern const Rgb metal;      // hull
extern const Rgb metalDark;
extern const Rgb textWarm;  // menu text
}  // namespace pal

// The lander hull as drawn in the sprites, scaled about (cx, cy); used again
// for the extra-life tile and the illustrations.
// `flameLength` scales the flame's length only.
void drawLanderShape(cairo_t* cr, double cx, double cy, double scale, int flame,
                     double flameLength = 1.0);

void writeMenuArt(Output& out);
void writeSpriteArt(Output& out);
void writeIconArt(Output& out);  // icons/tuklander{,-editor}-{16..256}.png and .svg
void writeLevelArt(Output& out);
// A theme's two level tile strips, data/tiles/NAME.png and
// data/tiles/NAME_ceiling.png: the wall frame drawn by `wall` at x offset
// `ox`, then the platform, exit, extra-life and key frames shared by every
// theme. The ceiling strip draws the fuel platform hanging from the rock, for
// levels whose gravity pulls up; its frames mean what the floor strip's do.
void writeTileStrips(Output& out, const std::string& name,
                     const std::function<void(Canvas&, int ox)>& wall);
// The ice, lava, crystal and base themes: tile strips, backdrops, enemies.
void writeThemeArt(Output& out);
void writeLogoArt(Output& out);
void writeSounds(Output& out);
// Returns the round-trip signal-to-noise ratio of the music in dB.
double writeMusic(Output& out);
// Writes the fallback map, copies the story pack from `storyDir` and writes
// the save slots; returns the number of story levels.
int writeMapsAndSaves(Output& out, const std::string& storyDir);
bool writeContactSheet(const Output& out, const std::string& file);

}  // namespace assetgen
