// The resource catalogue: every image and effect sound the screens use,
// loaded once at start-up into named slots.
#include "play/resources.h"

#include "level/level_world.h"
#include "platform/desktop/boxes.h"
#include "platform/kit.h"

// Every slot stays null until loadImageCatalogue and loadSoundCatalogue fill it at start-up.
Resources res;

namespace {

// Each batch of images is loaded with one of these as its transparent colour, set before the batch
// and cleared after it.
constexpr uint32_t kWhiteKey = 0xFFFFFFFF;
constexpr uint32_t kCyanKey = 0xFFFFFF00;
constexpr uint32_t kBlackKey = 0xFF000000;

// One image to load: the slot the loaded pointer is written through, its file, its pixel format,
// and the line and role word fatalBox reports if the load gives back null.
struct ImageEntry {
    Image** slot;
    const char* path;
    PixelFormat format;
    int line;          // the failure line the fatal box names
    const char* role;  // the role word the fatal box names
};

struct SoundEntry {
    Sound** slot;
    const char* path;
    int line;
    const char* role;
};

// Loads the entries in the order given, all with the same transparent colour, so images that need
// a different key go in a separate call.
void loadImages(uint32_t key, std::initializer_list<ImageEntry> entries) {
    gfxSetTransparentColor(key);
    for (const ImageEntry& e : entries) {
        *e.slot = gfxLoadImage(e.path, e.format);
        // A null image stops nothing here itself; reporting the failure is left to fatalBox, with
        // this entry's line and role.
        if (!*e.slot) fatalBox("resources", e.line, e.role);
    }
    // Cleared after the batch so the key does not carry over into loads made outside loadImages.
    gfxDisableTransparentColor();
}

}  // namespace

// Three batches, one per transparent colour; the order matters only because the cyan batch writes
// into world.spikeimg, which must be emptied first.
void loadImageCatalogue() {
    loadImages(kWhiteKey, {
                              {&res.option1, "data/menu/singlep.png", PF_5551, 13, "option1"},
                              {&res.option2, "data/menu/multip.png", PF_5551, 16, "option2"},
                              {&res.option3, "data/menu/loadmap.png", PF_5551, 19, "option3"},
                              {&res.option4, "data/menu/options.png", PF_5551, 22, "option4"},
                              {&res.option5, "data/menu/exit.png", PF_5551, 25, "option5"},
                          });
    // The catalogue's enemy image goes into the level's slot; the step before
    // the catalogue put a default there, which it replaces.
    if (world.spikeimg) {
        // Without the delete, the image already in the slot would be lost when the cyan batch
        // writes its new pointer there.
        gfxDeleteImage(world.spikeimg);
        world.spikeimg = nullptr;
    }
    // This batch fills one slot outside res: the level's enemy image, world.spikeimg.
    loadImages(
        kCyanKey,
        {
            {&res.cave_img, "data/sprites/cave_img.png", PF_8888, 34, "cave_img"},
            {&res.star, "data/menu/star.png", PF_5551, 37, "star"},
            {&res.menu_background, "data/menu/menu_background.png", PF_8888, 40, "menu_background"},
            {&res.img_pauseSG, "data/menu/pause_sg.png", PF_5551, 43, "img_pauseSG"},
            {&res.img_pauseLG, "data/menu/pause_lg.png", PF_5551, 46, "img_pauseLG"},
            {&res.img_pauseMP, "data/menu/pause_mp.png", PF_5551, 49, "img_pauseMP"},
            {&res.img_pauseLM, "data/menu/pause_lm.png", PF_5551, 52, "img_pauseLM"},
            {&res.img_pausedBack, "data/menu/pause_back.png", PF_8888, 55, "img_pausedBack"},
            {&res.namer1_bgd, "data/menu/namer1.png", PF_5551, 58, "namer1_bgd"},
            {&res.namer2_bgd, "data/menu/namer2.png", PF_5551, 61, "namer2_bgd"},
            {&res.menu_options_img, "data/menu/menu_options.png", PF_5551, 64, "menu_options_img"},
            {&res.life_bar, "data/sprites/healthBar.png", PF_5551, 67, "life_bar"},
            {&world.spikeimg, "data/sprites/enemies/spike.png", PF_5551, 70, "spikeimg"},
            {&res.lander, "data/sprites/lander.png", PF_5551, 73, "lander"},
            {&res.lander1, "data/sprites/lander1.png", PF_5551, 76, "lander1"},
            {&res.lander2, "data/sprites/lander2.png", PF_5551, 79, "lander2"},
            {&res.lander3, "data/sprites/lander3.png", PF_5551, 82, "lander3"},
            {&res.vaziziv, "data/sprites/vaziziv.png", PF_5551, 86, "vaziziv"},
        });
    // The explosion strip is keyed on black, unlike every other image.
    loadImages(kBlackKey,
               {
                   {&res.explosion, "data/sprites/explosion.png", PF_5551, 95, "explosion"},
               });
    // Set only after a successful load; explosionStep's drawImageFrame picks strip frames at this
    // size and centres them with a half-size offset of 32.
    if (res.explosion) {
        res.explosion->frameWidth = 64;
        res.explosion->frameHeight = 64;
    }
}

// Sounds take no colour key, so they are a plain table rather than going through loadImages.
void loadSoundCatalogue() {
    const SoundEntry sounds[] = {
        {&res.fire, "data/sounds/thrusting.wav", 107, "fire"},
        {&res.key_noise, "data/sounds/ckeys.wav", 110, "key_noise"},
        {&res.boom, "data/sounds/boom.wav", 114, "boom"},
        {&res.menu1, "data/sounds/menu1.wav", 117, "menu1"},
        {&res.menu2, "data/sounds/menu2.wav", 120, "menu2"},
        {&res.snd_empty, "data/sounds/genesis/snd_empty.wav", 123, "snd_empty"},
        {&res.snd_dcount, "data/sounds/genesis/snd_dcount.wav", 126, "snd_dcount"},
    };
    for (const SoundEntry& e : sounds) {
        *e.slot = sndLoadSound(e.path);
        // Each loaded sound is named with its role word; the same word goes to fatalBox when the
        // load fails.
        if (*e.slot)
            sndSetName(*e.slot, e.role);
        else
            fatalBox("resources", e.line, e.role);
    }
}
