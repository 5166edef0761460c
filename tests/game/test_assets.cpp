// Checks the generated game folder: every picture the game loads exists with
// the size and colour type the screens need, the sounds are PCM WAV files of
// sensible length, the music decodes faithfully, the starter maps are
// well-formed and playable, and the save slots match level 1.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "codec/bgm_codec.h"
// The generator's synthesiser, to re-render the reference the music was
// encoded from.
#include "../../tools/assetgen/music_synth.cpp"

namespace {

const std::string kDir = TUK_GAMEDIR;

std::string readFile(const std::string& rel) {
    std::ifstream f(kDir + "/" + rel, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

struct Picture {
    bool ok = false;
    int width = 0, height = 0;
    bool hasAlpha = false;      // the file itself carries alpha
    std::vector<uint8_t> rgba;  // decoded pixels
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
    bool is(int x, int y, int r, int g, int b) const {
        const uint8_t* p = at(x, y);
        return p[0] == r && p[1] == g && p[2] == b;
    }
};

Picture loadPicture(const std::string& rel) {
    Picture pic;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    const std::string path = kDir + "/" + rel;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return pic;
    pic.hasAlpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    img.format = PNG_FORMAT_RGBA;
    pic.width = int(img.width);
    pic.height = int(img.height);
    pic.rgba.resize(PNG_IMAGE_SIZE(img));
    pic.ok = png_image_finish_read(&img, nullptr, pic.rgba.data(), 0, nullptr) != 0;
    return pic;
}

enum class Type { Keyed, Alpha };  // Keyed: RGB file, a key colour applies

struct PictureCase {
    const char* path;
    int width, height;  // 0 = checked elsewhere
    Type type;
};

// Every picture of the resource catalogue, the default level pictures and
// the logo pictures.
const PictureCase kPictures[] = {
    {"data/menu/singlep.png", 0, 0, Type::Keyed},
    {"data/menu/multip.png", 0, 0, Type::Keyed},
    {"data/menu/loadmap.png", 0, 0, Type::Keyed},
    {"data/menu/options.png", 0, 0, Type::Keyed},
    {"data/menu/exit.png", 0, 0, Type::Keyed},
    {"data/sprites/cave_img.png", 480, 272, Type::Alpha},
    {"data/menu/star.png", 0, 0, Type::Keyed},
    {"data/menu/menu_background.png", 480, 272, Type::Alpha},
    {"data/menu/pause_sg.png", 0, 0, Type::Keyed},
    {"data/menu/pause_lg.png", 0, 0, Type::Keyed},
    {"data/menu/pause_mp.png", 0, 0, Type::Keyed},
    {"data/menu/pause_lm.png", 0, 0, Type::Keyed},
    {"data/menu/pause_back.png", 0, 0, Type::Alpha},
    {"data/menu/namer1.png", 480, 272, Type::Keyed},
    {"data/menu/namer2.png", 480, 272, Type::Keyed},
    {"data/menu/menu_options.png", 480, 272, Type::Keyed},
    {"data/sprites/healthBar.png", 0, 0, Type::Keyed},
    {"data/sprites/enemies/spike.png", 28, 28, Type::Keyed},
    {"data/sprites/lander.png", 28, 28, Type::Keyed},
    {"data/sprites/lander1.png", 28, 28, Type::Keyed},
    {"data/sprites/lander2.png", 28, 28, Type::Keyed},
    {"data/sprites/lander3.png", 28, 28, Type::Keyed},
    {"data/sprites/vaziziv.png", 0, 0, Type::Keyed},
    {"data/sprites/explosion.png", 256, 256, Type::Keyed},
    {"data/tiles/t_cave.png", 256, 32, Type::Keyed},
    {"data/tiles/t_moon.png", 256, 32, Type::Keyed},
    {"data/backgrounds/b_cave.png", 480, 272, Type::Keyed},
    {"data/backgrounds/b_stars.png", 480, 272, Type::Keyed},
    {"data/sprites/enemies/e_rock.png", 28, 28, Type::Keyed},
    {"data/sprites/enemies/e_star.png", 28, 28, Type::Keyed},
    {"data/tiles/t_ice.png", 256, 32, Type::Keyed},
    {"data/tiles/t_lava.png", 256, 32, Type::Keyed},
    {"data/tiles/t_crystal.png", 256, 32, Type::Keyed},
    {"data/tiles/t_base.png", 256, 32, Type::Keyed},
    {"data/tiles/t_cave_ceiling.png", 256, 32, Type::Keyed},
    {"data/tiles/t_moon_ceiling.png", 256, 32, Type::Keyed},
    {"data/tiles/t_ice_ceiling.png", 256, 32, Type::Keyed},
    {"data/tiles/t_lava_ceiling.png", 256, 32, Type::Keyed},
    {"data/tiles/t_crystal_ceiling.png", 256, 32, Type::Keyed},
    {"data/tiles/t_base_ceiling.png", 256, 32, Type::Keyed},
    {"data/backgrounds/b_ice.png", 480, 272, Type::Keyed},
    {"data/backgrounds/b_lava.png", 480, 272, Type::Keyed},
    {"data/backgrounds/b_crystal.png", 480, 272, Type::Keyed},
    {"data/backgrounds/b_base.png", 480, 272, Type::Keyed},
    {"data/sprites/enemies/e_shard.png", 28, 28, Type::Keyed},
    {"data/sprites/enemies/e_ember.png", 28, 28, Type::Keyed},
    {"data/sprites/enemies/e_prism.png", 28, 28, Type::Keyed},
    {"data/sprites/enemies/e_drone.png", 28, 28, Type::Keyed},
    {"logo/zenthra.png", 480, 272, Type::Keyed},
    {"logo/pacBonus.png", 480, 272, Type::Keyed},
    {"logo/gravBonus.png", 480, 272, Type::Keyed},
    {"logo/end.png", 480, 272, Type::Keyed},
    {"logo/credits.png", 480, 272, Type::Keyed},
};

TEST(Assets, EveryPictureExistsWithItsSizeAndType) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.path);
        const Picture p = loadPicture(c.path);
        ASSERT_TRUE(p.ok);
        if (c.width) {
            EXPECT_EQ(p.width, c.width);
            EXPECT_EQ(p.height, c.height);
        }
        // A key colour only works on files without alpha.
        EXPECT_EQ(p.hasAlpha, c.type == Type::Alpha);
    }
}

// The text of a PNG's uncompressed tEXt chunk called `key` ("" when none).
std::string pngText(const std::string& rel, const std::string& key) {
    const std::string b = readFile(rel);
    size_t p = 8;
    while (p + 12 <= b.size()) {
        const size_t len = size_t(uint8_t(b[p])) << 24 | size_t(uint8_t(b[p + 1])) << 16 |
                           size_t(uint8_t(b[p + 2])) << 8 | size_t(uint8_t(b[p + 3]));
        if (p + 12 + len > b.size()) break;
        const std::string body = b.substr(p + 8, len);
        if (b.compare(p + 4, 4, "tEXt") == 0 && body.size() > key.size() &&
            body.compare(0, key.size(), key) == 0 && body[key.size()] == '\0')
            return body.substr(key.size() + 1);
        p += 12 + len;
    }
    return "";
}

// The title word of a campaign map (the fourth field of its first line).
std::string mapTitle(int level) {
    std::istringstream in(readFile("data/maps/tuk_story/level_" + std::to_string(level) + ".map"));
    std::string width, height, gravity, title;
    in >> width >> height >> gravity >> title;
    return title;
}
}  // namespace

// Each bonus picture is shown before a fixed level of the campaign and
// introduces that level: its Title names the level and the map's title, so a
// reordered campaign fails here until the picture is redrawn.
TEST(Assets, BonusPicturesIntroduceTheLevelThatFollows) {
    const struct {
        const char* picture;
        int level;
    } cases[] = {{"logo/pacBonus.png", 11}, {"logo/gravBonus.png", 16}};
    for (const auto& c : cases) {
        const std::string title = mapTitle(c.level);
        ASSERT_FALSE(title.empty()) << c.level;
        EXPECT_EQ(pngText(c.picture, "Title"), "Level " + std::to_string(c.level) + ": " + title)
            << c.picture;
    }
}

namespace {
bool anyPixel(const Picture& p, int x0, int y0, int x1, int y1, int r, int g, int b) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (p.is(x, y, r, g, b)) return true;
    return false;
}

bool allPixels(const Picture& p, int x0, int y0, int x1, int y1, int r, int g, int b) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!p.is(x, y, r, g, b)) return false;
    return true;
}

TEST(Assets, OpaquePicturesHaveNoKeyColouredHoles) {
    // Loaded with the cyan key but meant to cover the whole screen.
    for (const char* rel :
         {"data/menu/namer1.png", "data/menu/namer2.png", "data/menu/menu_options.png",
          "data/backgrounds/b_cave.png", "data/backgrounds/b_stars.png",
          "data/backgrounds/b_ice.png", "data/backgrounds/b_lava.png",
          "data/backgrounds/b_crystal.png", "data/backgrounds/b_base.png"}) {
        SCOPED_TRACE(rel);
        const Picture p = loadPicture(rel);
        ASSERT_TRUE(p.ok);
        EXPECT_FALSE(anyPixel(p, 0, 0, p.width, p.height, 0, 255, 255));
    }
}

const char* const kThemes[] = {"t_cave", "t_moon", "t_ice", "t_lava", "t_crystal", "t_base"};

TEST(Assets, TileStripsHaveAnEmptyFrameAndSevenDrawnOnes) {
    std::vector<std::string> strips;
    for (const char* theme : kThemes)
        for (const char* kind : {"", "_ceiling"})
            strips.push_back(std::string("data/tiles/") + theme + kind + ".png");
    for (const std::string& rel : strips) {
        SCOPED_TRACE(rel);
        const Picture p = loadPicture(rel);
        ASSERT_TRUE(p.ok);
        EXPECT_TRUE(allPixels(p, 0, 0, 32, 32, 0, 255, 255)) << "frame 0 must be all key colour";
        for (int f = 1; f < 8; ++f) {
            int drawn = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = f * 32; x < f * 32 + 32; ++x) drawn += !p.is(x, y, 0, 255, 255);
            EXPECT_GT(drawn, 150) << "frame " << f;
        }
        // The wall frame is solid so walls join without gaps.
        EXPECT_FALSE(anyPixel(p, 32, 0, 64, 32, 0, 255, 255));
    }
}

// A ceiling strip, for levels whose gravity pulls up, hangs the fuel
// platform from the rock: its bright deck is at the bottom of the cell, and
// its "FUEL" sign is the floor pad's, moved up with the tank, not mirrored.
// Every other frame is the floor strip's, so each code looks as it always did.
TEST(Assets, CeilingStripsHangThePlatformAndKeepTheOtherFrames) {
    auto brightness = [](const Picture& p, int x0, int x1, int y0, int y1) {
        long sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!p.is(x, y, 0, 255, 255)) sum += p.at(x, y)[0] + p.at(x, y)[1] + p.at(x, y)[2];
        return sum;
    };
    // Green sign pixels inside the tank, away from the landing lights.
    auto sign = [](const Picture& p, int top, int bottom) {
        std::set<std::pair<int, int>> px;
        for (int y = top; y < bottom; ++y)
            for (int x = 64 + 14; x < 64 + 50; ++x)
                if (p.at(x, y)[1] > 150 && p.at(x, y)[0] < 120 && p.at(x, y)[2] < 140)
                    px.insert({x, y - top});
        return px;
    };
    for (const char* theme : kThemes) {
        SCOPED_TRACE(theme);
        const Picture floor = loadPicture(std::string("data/tiles/") + theme + ".png");
        const Picture ceiling = loadPicture(std::string("data/tiles/") + theme + "_ceiling.png");
        ASSERT_TRUE(floor.ok && ceiling.ok);
        for (int x : {0, 32, 128, 160, 192, 224}) {
            int differ = 0;
            for (int y = 0; y < 32; ++y)
                for (int dx = 0; dx < 32; ++dx)
                    differ += std::memcmp(floor.at(x + dx, y), ceiling.at(x + dx, y), 4) != 0;
            EXPECT_EQ(differ, 0) << "frame at x " << x;
        }
        EXPECT_GT(brightness(floor, 64, 128, 0, 8), 2 * brightness(floor, 64, 128, 24, 32));
        EXPECT_GT(brightness(ceiling, 64, 128, 24, 32), 2 * brightness(ceiling, 64, 128, 0, 8));
        // The same letters 8 pixels higher; an edge pixel or two may blend
        // differently over the mirrored tank's shading.
        const auto floorSign = sign(floor, 14, 27), ceilingSign = sign(ceiling, 6, 19);
        EXPECT_GT(floorSign.size(), 20u);
        size_t common = 0;
        for (const auto& px : floorSign) common += ceilingSign.count(px);
        EXPECT_GE(common * 20, std::max(floorSign.size(), ceilingSign.size()) * 19);
    }
}

TEST(Assets, SpritesAreCentredWithTransparentCorners) {
    for (const char* rel :
         {"data/sprites/lander.png", "data/sprites/lander1.png", "data/sprites/lander2.png",
          "data/sprites/lander3.png", "data/sprites/enemies/spike.png",
          "data/sprites/enemies/e_rock.png", "data/sprites/enemies/e_star.png",
          "data/sprites/enemies/e_shard.png", "data/sprites/enemies/e_ember.png",
          "data/sprites/enemies/e_prism.png", "data/sprites/enemies/e_drone.png"}) {
        SCOPED_TRACE(rel);
        const Picture p = loadPicture(rel);
        ASSERT_TRUE(p.ok);
        EXPECT_TRUE(p.is(0, 0, 0, 255, 255));
        EXPECT_TRUE(p.is(27, 0, 0, 255, 255));
        EXPECT_FALSE(p.is(14, 14, 0, 255, 255)) << "the centre is part of the sprite";
    }
    // The flame grows from lander1 to lander3 and stays inside the box.
    int previous = 0;
    for (const char* rel :
         {"data/sprites/lander1.png", "data/sprites/lander2.png", "data/sprites/lander3.png"}) {
        SCOPED_TRACE(rel);
        const Picture p = loadPicture(rel);
        int lowest = 0;
        for (int y = 0; y < 28; ++y)
            if (!p.is(14, y, 0, 255, 255)) lowest = y;
        EXPECT_GT(lowest, previous);
        previous = lowest;
    }
    const Picture plain = loadPicture("data/sprites/lander.png");
    EXPECT_TRUE(plain.is(14, 25, 0, 255, 255)) << "no flame below the nozzle";
    // The hull fills the 28x28 collision box: drawn pixels reach within a
    // pixel or two of every edge.
    int left = 28, right = -1, top = 28, bottom = -1;
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 28; ++x)
            if (!plain.is(x, y, 0, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_LE(left, 1);
    EXPECT_GE(right, 26);
    EXPECT_LE(top, 1);
    EXPECT_GE(bottom, 26);
}

TEST(Assets, ExplosionHasSixteenFramesOnBlack) {
    const Picture p = loadPicture("data/sprites/explosion.png");
    ASSERT_TRUE(p.ok);
    for (int f = 0; f < 16; ++f) {
        SCOPED_TRACE(f);
        const int x0 = (f % 4) * 64, y0 = (f / 4) * 64;
        EXPECT_TRUE(p.is(x0, y0, 0, 0, 0)) << "frame corners are the black key";
        EXPECT_FALSE(allPixels(p, x0, y0, x0 + 64, y0 + 64, 0, 0, 0)) << "frame is empty";
    }
}

TEST(Assets, MenuItemsFitTheirPlacesAndUseTheWhiteKey) {
    for (const char* rel :
         {"data/menu/singlep.png", "data/menu/multip.png", "data/menu/loadmap.png",
          "data/menu/options.png", "data/menu/exit.png"}) {
        SCOPED_TRACE(rel);
        const Picture p = loadPicture(rel);
        ASSERT_TRUE(p.ok);
        // Drawn at x 30, rows 28 or 29 pixels apart, left of the star window.
        EXPECT_LE(p.height, 28);
        EXPECT_LE(30 + p.width, 210);
        EXPECT_TRUE(p.is(0, 0, 255, 255, 255));
        EXPECT_FALSE(p.is(p.width / 2, p.height / 2, 255, 255, 255));
    }
}

TEST(Assets, MenuBackgroundShowsTheStarsThroughItsWindow) {
    const Picture bg = loadPicture("data/menu/menu_background.png");
    const Picture star = loadPicture("data/menu/star.png");
    const Picture ship = loadPicture("data/sprites/vaziziv.png");
    ASSERT_TRUE(bg.ok && star.ok && ship.ok);
    EXPECT_GE(star.width, 270);
    // Stars are drawn at y 0 from x 210 on; the ship crosses at y 150.
    EXPECT_EQ(bg.at(340, 60)[3], 0);
    EXPECT_EQ(bg.at(300, 150 + ship.height / 2)[3], 0);
    EXPECT_GE(star.height, 150 + ship.height / 2);
    // The item column is opaque.
    for (int y = 85; y < 223; y += 7) EXPECT_EQ(bg.at(40, y)[3], 255) << y;
}

TEST(Assets, PausePanelHoldsItsItems) {
    const Picture back = loadPicture("data/menu/pause_back.png");
    ASSERT_TRUE(back.ok);
    struct Item {
        const char* rel;
        int x, y;
    };
    const Item items[] = {{"data/menu/pause_sg.png", 180, 90},
                          {"data/menu/pause_lg.png", 178, 110},
                          {"data/menu/pause_mp.png", 178, 130},
                          {"data/menu/pause_lm.png", 165, 170}};
    for (const Item& it : items) {
        SCOPED_TRACE(it.rel);
        const Picture p = loadPicture(it.rel);
        ASSERT_TRUE(p.ok);
        // Every corner of the item lies on an opaque part of the panel.
        for (int cx : {it.x, it.x + p.width - 1})
            for (int cy : {it.y, it.y + p.height - 1}) {
                const int lx = cx - 120, ly = cy - 50;
                ASSERT_TRUE(lx >= 0 && ly >= 0 && lx < back.width && ly < back.height);
                EXPECT_EQ(back.at(lx, ly)[3], 255);
            }
        EXPECT_FALSE(allPixels(p, 0, 0, p.width, p.height, 0, 255, 255)) << "item has no text";
    }
}

TEST(Assets, LivesPanelFramesTheBoxesTheDisplayFills) {
    const Picture p = loadPicture("data/sprites/healthBar.png");
    ASSERT_TRUE(p.ok);
    const int boxes[5][2] = {{9, 21}, {28, 40}, {48, 60}, {67, 79}, {87, 100}};
    ASSERT_GE(p.width, 101);
    ASSERT_GE(p.height, 16);
    for (const auto& b : boxes) {
        SCOPED_TRACE(b[0]);
        const uint8_t* inside = p.at((b[0] + b[1]) / 2, 10);
        const uint8_t* frame = p.at(b[0] - 1, 10);
        const uint8_t* after = p.at(b[1], 10);
        EXPECT_FALSE(p.is((b[0] + b[1]) / 2, 10, 0, 255, 255));
        // The frame is brighter than the well it surrounds, on both sides.
        EXPECT_GT(frame[0] + frame[1] + frame[2], inside[0] + inside[1] + inside[2] + 150);
        EXPECT_GT(after[0] + after[1] + after[2], inside[0] + inside[1] + inside[2] + 150);
    }
}

// The play frame darkens x 80..429 with a black rectangle of the level's
// changing darkness, then draws the veil picture over the screen. Composed
// the same way over a white scene, the columns either side of each edge of
// the rectangle must match at every darkness, and the light must pool in the
// middle, where the lander keeps while the view scrolls.
TEST(Assets, CaveVeilHasNoSeamAndPoolsTheLight) {
    const Picture p = loadPicture("data/sprites/cave_img.png");
    ASSERT_TRUE(p.ok);
    ASSERT_TRUE(p.hasAlpha);
    auto shown = [&](int x, int y, int darkness) {
        double light = 255;
        if (x >= 80 && x < 430) light = light * (255 - darkness) / 255;
        return light * (255 - p.at(x, y)[3]) / 255;
    };
    for (int y = 0; y < 272; y += 17) {
        for (int darkness : {1, 10, 60, 150, 210, 255}) {
            EXPECT_NEAR(shown(79, y, darkness), shown(80, y, darkness), 2) << y << "/" << darkness;
            EXPECT_NEAR(shown(429, y, darkness), shown(430, y, darkness), 2)
                << y << "/" << darkness;
            // And no step inside the rectangle either.
            for (int x = 80; x < 429; ++x)
                ASSERT_NEAR(shown(x, y, darkness), shown(x + 1, y, darkness), 12) << x << "," << y;
        }
        for (int x = 0; x < 480; ++x) ASSERT_TRUE(p.is(x, y, 0, 0, 0)) << x << "," << y;
    }
    // Clear where the lander flies, darker towards the rectangle's corners.
    for (int x : {200, 228, 250})
        for (int y : {130, 150, 165}) EXPECT_EQ(p.at(x, y)[3], 0) << x << "," << y;
    for (int x : {140, 330})
        for (int y : {45, 260}) {
            EXPECT_GE(p.at(x, y)[3], 30) << x << "," << y;
            EXPECT_LE(p.at(x, y)[3], 200) << x << "," << y << ": the cave stays in sight";
        }
    for (int y = 150; y < 271; ++y) EXPECT_LE(p.at(228, y)[3], p.at(228, y + 1)[3]) << y;
    for (int x = 228; x < 429; ++x) EXPECT_LE(p.at(x, 150)[3], p.at(x + 1, 150)[3]) << x;
}

// --- sounds ------------------------------------------------------------------

struct Wav {
    bool pcm16 = false;
    int channels = 0, rate = 0;
    std::vector<int16_t> samples;
    double seconds() const { return rate ? double(samples.size()) / channels / rate : 0; }
};

Wav readWav(const std::string& rel) {
    Wav w;
    const std::string d = readFile(rel);
    if (d.size() < 44 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) return w;
    auto u16 = [&](size_t o) { return unsigned(uint8_t(d[o])) | unsigned(uint8_t(d[o + 1])) << 8; };
    auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
    size_t pos = 12;
    while (pos + 8 <= d.size()) {
        const std::string id = d.substr(pos, 4);
        const size_t len = u32(pos + 4);
        if (id == "fmt ") {
            w.pcm16 = u16(pos + 8) == 1 && u16(pos + 22) == 16;
            w.channels = int(u16(pos + 10));
            w.rate = int(u32(pos + 12));
        } else if (id == "data" && pos + 8 + len <= d.size()) {
            w.samples.resize(len / 2);
            std::memcpy(w.samples.data(), d.data() + pos + 8, w.samples.size() * 2);
        }
        pos += 8 + len + (len & 1);
    }
    return w;
}

TEST(Assets, EffectSoundsArePcmWavOfFittingLength) {
    struct Case {
        const char* rel;
        double minSec, maxSec;
    };
    const Case cases[] = {
        {"data/sounds/thrusting.wav", 0.25, 0.5},  // restarted every 15 frames
        {"data/sounds/ckeys.wav", 0.1, 2.0},
        {"data/sounds/boom.wav", 0.5, 3.0},
        {"data/sounds/menu1.wav", 0.02, 0.5},
        {"data/sounds/menu2.wav", 0.02, 0.5},
        {"data/sounds/genesis/snd_empty.wav", 0.02, 0.5},
        {"data/sounds/genesis/snd_dcount.wav", 5.9, 6.5},  // six seconds of countdown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rel);
        const Wav w = readWav(c.rel);
        ASSERT_TRUE(w.pcm16);
        EXPECT_EQ(w.channels, 1);
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100);
        EXPECT_GE(w.seconds(), c.minSec);
        EXPECT_LE(w.seconds(), c.maxSec);
        int peak = 0;
        for (int16_t s : w.samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 8000) << "too quiet";
        // No offset: the average level is zero to within a fraction of a step.
        double sum = 0;
        for (int16_t s : w.samples) sum += s;
        EXPECT_LT(std::abs(sum / double(w.samples.size())), 0.5) << "DC offset";
    }
}

TEST(Assets, CountdownBeepsOncePerSecond) {
    const Wav w = readWav("data/sounds/genesis/snd_dcount.wav");
    ASSERT_TRUE(w.pcm16);
    const size_t window = size_t(w.rate) / 10;
    for (int second = 0; second < 6; ++second) {
        double onset = 0, gap = 0;
        for (size_t i = 0; i < window; ++i) {
            onset += std::abs(w.samples[second * w.rate + i]);
            gap += std::abs(w.samples[second * w.rate + w.rate / 2 + i]);
        }
        EXPECT_GT(onset, 20 * (gap + 1)) << "second " << second;
    }
}

// --- music -------------------------------------------------------------------

TEST(Assets, MusicHeaderAndRoundTrip) {
    const std::string d = readFile("data/sounds/hatred.bgm");
    ASSERT_GT(d.size(), size_t(BGM_HEADER_SIZE));
    EXPECT_EQ(std::memcmp(d.data(), "OSLBGM v01\0", 11), 0);
    auto i32 = [&](size_t o) {
        return int32_t(uint32_t(uint8_t(d[o])) | uint32_t(uint8_t(d[o + 1])) << 8 |
                       uint32_t(uint8_t(d[o + 2])) << 16 | uint32_t(uint8_t(d[o + 3])) << 24);
    };
    EXPECT_EQ(d[11], 0);
    EXPECT_EQ(i32(12), 1);
    const int rate = i32(16);
    EXPECT_EQ(rate, assetgen::kMusicRate);
    for (int o = 20; o < BGM_HEADER_SIZE; ++o) EXPECT_EQ(d[o], 0) << o;

    const double seconds = 2.0 * (d.size() - BGM_HEADER_SIZE) / rate;
    EXPECT_GE(seconds, 30.0);
    EXPECT_LE(seconds, 90.0);

    std::vector<int16_t> decoded;
    BgmDecoderState st;
    for (size_t i = BGM_HEADER_SIZE; i < d.size(); ++i) {
        decoded.push_back(bgmDecodeCode(st, uint8_t(d[i]) & 15));
        decoded.push_back(bgmDecodeCode(st, uint8_t(d[i]) >> 4));
    }
    const std::vector<int16_t> reference = assetgen::renderTune(rate);
    ASSERT_GE(decoded.size(), reference.size());
    double sig = 0, noise = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
        sig += double(reference[i]) * reference[i];
        noise += (double(reference[i]) - decoded[i]) * (double(reference[i]) - decoded[i]);
    }
    const double rms = std::sqrt(sig / reference.size());
    EXPECT_GT(rms, 2000.0) << "music too quiet";
    // The generator measured about 29 dB; a broken encoder or a decoder that
    // drifted from the encoder's tables falls far below.
    EXPECT_GT(10.0 * std::log10(sig / noise), 26.0);
}

// --- configuration, maps and save slots ---------------------------------------

TEST(Assets, ConfigurationNamesTheTwentyLevelsOfTheCampaign) {
    EXPECT_EQ(readFile("gam.cfg"), "Maps=20\nDebug=0\n");
}

struct MapFile {
    int width = 0, height = 0;
    double gravity = 0;
    std::string title, tiles, backdrop, enemy;
    int moveFlag = -1, spin = -1, timeLimit = -1, darkness = -1;
    std::vector<int> cells;
    int at(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 1 : cells[size_t(y) * width + x];
    }
};

MapFile parseMap(const std::string& text) {
    MapFile m;
    std::istringstream in(text);
    in >> m.width >> m.height >> m.gravity >> m.title >> m.tiles >> m.backdrop >> m.enemy >>
        m.moveFlag >> m.spin >> m.timeLimit >> m.darkness;
    int v;
    while (in >> v) m.cells.push_back(v);
    return m;
}

// Lines of a map exactly as the editor writes them: CR LF everywhere, gravity
// with four decimals, every grid code followed by one blank.
void expectEditorLayout(const std::string& text, const MapFile& m) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos) << "line without CR LF";
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    ASSERT_EQ(lines.size(), size_t(8 + m.height));
    for (const std::string& l : lines)
        EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos)
            << "stray line end in \"" << l << "\"";
    EXPECT_EQ(lines[0], std::to_string(m.width) + " " + std::to_string(m.height));
    char g[32];
    std::snprintf(g, sizeof g, "%.4f", m.gravity);
    EXPECT_EQ(lines[1], g);
    for (int y = 0; y < m.height; ++y) {
        std::string row;
        for (int x = 0; x < m.width; ++x) row += std::to_string(m.at(x, y)) + " ";
        EXPECT_EQ(lines[8 + y], row);
    }
}

bool solid(int code) { return code == 1 || code == 2 || code == 3 || code == 5; }

// A flight path exists when cells with a clear 3x3 neighbourhood (room for
// the lander to manoeuvre) connect the entry to every key, the exit and each
// platform's landing spot. The lander may start in a pocket (the upside-down
// levels start it under their first pad with rock a cell below): the room
// is the open cells a few steps from the entry, and the roomy ones among
// them lead out.
void expectPlayable(const MapFile& m) {
    auto roomy = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (solid(m.at(x + dx, y + dy))) return false;
        return true;
    };
    std::set<std::pair<int, int>> seen;
    std::vector<std::pair<int, int>> todo;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.at(x, y) == 4) {
                // Walk at most four steps through open cells out of the pocket.
                std::set<std::pair<int, int>> near = {{x, y}};
                std::vector<std::pair<int, int>> ring = {{x, y}};
                for (int step = 0; step <= 4; ++step) {
                    std::vector<std::pair<int, int>> next;
                    for (const auto& [cx, cy] : ring) {
                        // The pocket itself is room the lander starts in.
                        if (seen.insert({cx, cy}).second && roomy(cx, cy)) todo.push_back({cx, cy});
                        const int nx[4] = {cx + 1, cx - 1, cx, cx},
                                  ny[4] = {cy, cy, cy + 1, cy - 1};
                        for (int k = 0; k < 4; ++k)
                            if (!solid(m.at(nx[k], ny[k])) && near.insert({nx[k], ny[k]}).second)
                                next.push_back({nx[k], ny[k]});
                    }
                    ring = std::move(next);
                }
            }
    ASSERT_FALSE(todo.empty()) << "no room around the entry";
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        const int nx[4] = {x + 1, x - 1, x, x}, ny[4] = {y, y, y + 1, y - 1};
        for (int k = 0; k < 4; ++k)
            if (roomy(nx[k], ny[k]) && seen.insert({nx[k], ny[k]}).second)
                todo.push_back({nx[k], ny[k]});
    }
    auto reachable = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (seen.count({x + dx, y + dy})) return true;
        return false;
    };
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            const int c = m.at(x, y);
            if (c == 9) {
                EXPECT_TRUE(reachable(x, y)) << "key at " << x << "," << y;
            } else if (c == 2) {
                // Landing on top, or from below on an inverted-gravity level.
                EXPECT_TRUE(reachable(x, y - 1) || reachable(x + 1, y - 1) || reachable(x, y + 1) ||
                            reachable(x + 1, y + 1))
                    << "platform at " << x << "," << y;
            } else if (c == 5) {
                EXPECT_TRUE(reachable(x - 1, y) || reachable(x + 1, y) || reachable(x, y - 1))
                    << "exit at " << x << "," << y;
            }
        }
}

TEST(Assets, MapsAreWellFormedAndPlayable) {
    std::vector<std::string> maps = {"data/maps/level_1.map"};
    for (int n = 1; n <= 20; ++n)
        maps.push_back("data/maps/tuk_story/level_" + std::to_string(n) + ".map");
    std::set<std::string> titles;
    int dark = 0, withEnemies = 0, inverted = 0, timed = 0, big = 0, huge = 0, crowded = 0;
    std::set<int> spins, moveFlags;
    for (const std::string& rel : maps) {
        SCOPED_TRACE(rel);
        const std::string text = readFile(rel);
        ASSERT_FALSE(text.empty());
        const MapFile m = parseMap(text);
        ASSERT_GE(m.width, 10);
        ASSERT_LE(m.width, 100);
        ASSERT_GE(m.height, 10);
        ASSERT_LE(m.height, 100);
        ASSERT_EQ(m.cells.size(), size_t(m.width) * m.height);
        expectEditorLayout(text, m);
        EXPECT_GE(std::fabs(m.gravity), 0.004 - 1e-9);
        EXPECT_LE(std::fabs(m.gravity), 0.016 + 1e-9);
        EXPECT_TRUE(m.moveFlag == 0 || m.moveFlag == 1);
        EXPECT_TRUE(m.timeLimit == 0 || m.timeLimit >= 120);
        EXPECT_TRUE(m.darkness >= 0 && m.darkness <= 255);
        EXPECT_TRUE(std::filesystem::exists(kDir + "/data/tiles/" + m.tiles + ".png"));
        EXPECT_TRUE(std::filesystem::exists(kDir + "/data/backgrounds/" + m.backdrop + ".png"));
        EXPECT_TRUE(std::filesystem::exists(kDir + "/data/sprites/enemies/" + m.enemy + ".png"));
        titles.insert(m.title);
        // The flight display prints "Map #:N | Title" at x 330 in an 8-pixel
        // font: the whole line must end inside the 480-pixel screen.
        const auto level = rel.find("level_");
        if (rel.find("tuk_story") != std::string::npos) {
            const std::string line =
                "Map #:" + rel.substr(level + 6, rel.size() - level - 10) + " | " + m.title;
            EXPECT_LE(330 + 8 * int(line.size()), 480) << line;
        }

        int entries = 0, keys = 0, exits = 0, platforms = 0, enemies = 0;
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                const int c = m.at(x, y);
                EXPECT_TRUE(c >= 0 && c <= 9) << x << "," << y;
                entries += c == 4;
                keys += c == 9;
                exits += c == 5;
                enemies += c == 6 || c == 7;
                if (c == 2) {
                    EXPECT_EQ(m.at(x + 1, y), 3)
                        << "platform halves side by side at " << x << "," << y;
                    ++platforms;
                }
                if (x == 0 || y == 0 || x == m.width - 1 || y == m.height - 1) {
                    EXPECT_EQ(c, 1) << "border open at " << x << "," << y;
                }
            }
        EXPECT_EQ(entries, 1);
        EXPECT_GE(keys, 1);
        EXPECT_EQ(exits, 1);
        EXPECT_GE(platforms, 1);
        EXPECT_LE(enemies, 50);
        dark += m.darkness > 0;
        withEnemies += enemies > 0;
        inverted += m.gravity < 0;
        timed += m.timeLimit > 0;
        big += m.width >= 80 && m.height >= 80;
        huge += m.width == 100 && m.height == 100;
        crowded += enemies >= 40;
        spins.insert(m.spin);
        moveFlags.insert(m.moveFlag);
        expectPlayable(m);
    }
    EXPECT_EQ(titles.size(), maps.size()) << "levels are distinct";
    // The campaign covers what the engine can do.
    EXPECT_GE(dark, 3);
    EXPECT_GE(timed, 3);
    EXPECT_GE(inverted, 2);
    EXPECT_GE(big, 2);
    EXPECT_GE(huge, 1);
    EXPECT_GE(crowded, 1);
    EXPECT_GE(spins.size(), 4u);
    EXPECT_EQ(moveFlags.size(), 2u);
    EXPECT_GE(withEnemies, 1);
}

TEST(Assets, SaveSlotsStartLevelOne) {
    const MapFile m = parseMap(readFile("data/maps/tuk_story/level_1.map"));
    int col = -1, row = -1, keys = 0;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            if (m.at(x, y) == 4) {
                col = x;
                row = y;
            }
            keys += m.at(x, y) == 9;
        }
    ASSERT_GE(col, 0);
    const int scrollX = 32 * col < 305 ? 0 : 210 - 32 * col;
    const int shipX = 32 * col < 305 ? 32 * col + 16 : 226;
    const int scrollY = 32 * row < 172 ? 0 : 135 - 32 * row;
    const int shipY = 32 * row < 172 ? 32 * row + 16 : 147;
    char expected[512];
    std::snprintf(expected, sizeof expected,
                  "level_1 \n%d.000000 %d.000000 \n%d.000000 %d.000000 \n%d %d \n"
                  "100.000000 2 \n0.000000 0.000000 \n5 %d \n",
                  scrollX, scrollY, shipX, shipY, m.timeLimit, m.gravity < 0 ? 180 : 0, keys);
    for (int slot = 1; slot <= 5; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(readFile("data/saves/slot_" + std::to_string(slot) + ".sav"), expected);
    }
    EXPECT_FALSE(std::filesystem::exists(kDir + "/data/saves/slot_6.sav"));
    EXPECT_FALSE(std::filesystem::exists(kDir + "/ms0"));
}

}  // namespace
