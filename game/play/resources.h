// Every image and effect sound, loaded once at start-up into named slots.
#pragma once

// Only pointers are held, so incomplete types are enough here.
struct Image;
struct Sound;

// One named slot per asset the screens draw or play; all start null, and the enemy image lives in
// world.spikeimg instead of here.
struct Resources {
    Image* option1 = nullptr;
    Image* option2 = nullptr;
    Image* option3 = nullptr;
    Image* option4 = nullptr;
    Image* option5 = nullptr;
    Image* cave_img = nullptr;
    Image* star = nullptr;
    Image* menu_background = nullptr;
    Image* img_pauseSG = nullptr;
    Image* img_pauseLG = nullptr;
    Image* img_pauseMP = nullptr;
    Image* img_pauseLM = nullptr;
    Image* img_pausedBack = nullptr;
    Image* namer1_bgd = nullptr;
    Image* namer2_bgd = nullptr;
    Image* menu_options_img = nullptr;
    Image* life_bar = nullptr;
    Image* lander = nullptr;
    Image* lander1 = nullptr;
    Image* lander2 = nullptr;
    Image* lander3 = nullptr;
    Image* vaziziv = nullptr;
    Image* explosion = nullptr;

    Sound* fire = nullptr;
    Sound* key_noise = nullptr;
    Sound* boom = nullptr;
    Sound* menu1 = nullptr;
    Sound* menu2 = nullptr;
    Sound* snd_empty = nullptr;
    Sound* snd_dcount = nullptr;
};
extern Resources res;

// Replaces any image already in world.spikeimg with the catalogue's, deleting the old one first.
void loadImageCatalogue();
void loadSoundCatalogue();
