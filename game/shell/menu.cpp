// The menus: main menu, difficulty choice, options and the hand-over to the
// map browser. One call draws and runs one frame; screen changes go through
// level progression (a pending action plus a fade-out).
#include "shell/menu.h"

#include <string>

#include "music/mp3_player.h"
#include "platform/kit.h"
#include "platform/system/run_options.h"
#include "play/resources.h"
#include "shell/level_start.h"
#include "shell/options.h"
#include "shell/pack_session.h"
#include "shell/shell_state.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu;

void drawAt(Image* img, int x, int y) {
    if (!img) return;
    img->posX = x;
    img->posY = y;
    gfxDrawImage(img);
}

void drawImage(Image* img) {
    if (img) gfxDrawImage(img);
}

void playSound(Sound* s, int voice) {
    if (s) sndPlay(s, voice);
}

bool newlyPressed(uint32_t button) { return (padKeys.pressed & button) != 0; }

void drawStarBand() {
    const int starWidth = res.star ? int(res.star->width) : 0;
    for (int& x : menu.starX) {
        x -= 1;
        if (x < 210 - starWidth) x = 480;
    }
    drawAt(res.star, menu.starX[0], 0);
    drawAt(res.star, menu.starX[1], 0);
}

void runVaziziv() {
    Image* v = res.vaziziv;
    menu.vazizivCountdown -= 1;
    if (menu.vazizivCountdown < 0) {
        if (!v) return;
        gfxDrawImage(v);
        v->posX += 1;
        if (v->posX > 480) menu.vazizivCountdown = 2000;
    } else if (v) {
        v->posX = 220;
        v->posY = 150;
    }
}

// The selected item at the selected alpha, then the others at the dim alpha.
template <typename DrawItem>
void drawItems(int count, int selected, DrawItem drawItem) {
    gfxSetAlpha(GFX_ALPHA_CONST, menu.selectedAlpha);
    drawItem(selected);
    gfxSetAlpha(GFX_ALPHA_DEFAULT);
    gfxSetAlpha(GFX_ALPHA_CONST, menu.unselectedAlpha);
    for (int i = 1; i <= count; ++i)
        if (i != selected) drawItem(i);
    gfxSetAlpha(GFX_ALPHA_DEFAULT);
}

void mainMenu() {
    drawImage(res.menu_background);
    Image* items[6] = {nullptr, res.option1, res.option2, res.option3, res.option4, res.option5};
    const int itemY[6] = {0, 85, 114, 143, 171, 199};
    for (int i = 1; i <= 5; ++i) {
        if (!items[i]) continue;
        items[i]->posX = 30;
        items[i]->posY = itemY[i];
    }
    menu.menuItemCount = 5;

    // A test run started from the map editor ends here, back to the editor;
    // elsewhere Start means nothing on the main menu.
    if (runOptions().playTest && newlyPressed(PAD_START)) sysExit(0);

    if (newlyPressed(PAD_CROSS)) {
        playSound(res.menu2, 2);
        switch (menu.menuCursor) {
        case 1:
            // With more than one pack installed the player picks one first
            // (windowed runs only); backing out stays on the main menu.
            if (packChooserWanted() && !choosePackInWindow()) break;
            shellSession.gameMode = GM_MAP_PACK;
            requestAction(GA_DIFFICULTY);
            break;
        case 2:
            shellSession.gameMode = GM_MAP_PACK;
            requestAction(GA_LOAD_GAME);
            break;
        case 3:
            shellSession.gameMode = GM_SINGLE_MAP;
            requestAction(GA_MAP_CHOICE);
            break;
        case 4: requestAction(GA_OPTIONS); break;
        case 5: sysExit(0);
        default:
            // A cursor moved past either end this frame (wrapped next frame):
            // deliberately no action.
            break;
        }
    }

    // Out of range (deferred wrap) the first item is the one highlighted.
    const int selected = (menu.menuCursor >= 1 && menu.menuCursor <= 5) ? menu.menuCursor : 1;
    drawItems(5, selected, [&](int i) { drawImage(items[i]); });
}

void mapChoice() {
    loadLevel(0);
    // Back to the main menu at once, with no fade, when the browser was left
    // without a choice.
    menu.menuScreen = MS_MAIN;
    progression.fadeLevel = 0;
}

void difficultyScreen() {
    drawImage(res.menu_background);
    menu.menuItemCount = 3;

    if (newlyPressed(PAD_CROSS)) {
        switch (menu.menuCursor) {
        case 1: shellSession.difficulty = 2; break;
        case 2: shellSession.difficulty = 1; break;
        case 3: shellSession.difficulty = 0; break;
        default: break;  // deliberate: an unwrapped cursor keeps the difficulty
        }
        progression.level = 1;
        requestAction(GA_START_LEVEL);
    }

    static const char* const labels[4] = {nullptr, "EASY", "MEDIUM", "HARD"};
    // An unwrapped cursor highlights the last item (deliberate).
    const int selected = (menu.menuCursor >= 1 && menu.menuCursor <= 3) ? menu.menuCursor : 3;
    drawItems(3, selected, [](int i) { textPrintAt(30, 70 + 15 * i, labels[i]); });
}

std::string optionLine(int item) {
    switch (item) {
    case 1: return "Player name: " + shellSession.pilotName;
    case 2: return soundFxFlag() == -1 ? "Sound FX: < On >" : "Sound FX: < Off >";
    case 3:
        // While an MP3 picked in the pause menu is the music this also reads
        // "Off", whatever the stored option says (deliberate: the line shows
        // the music source, as it always has).
        return shellSession.musicSourceFlag == 1 ? "BackGround Music: < Off >"
                                                 : "BackGround Music: < On >";
    default: return particlesOn() == 0 ? "Particle System: < Off >" : "Particle System: < On >";
    }
}

void toggleMusicSource() {
    if (shellSession.musicSourceFlag == 1) {
        mp3Pause();
        shellSession.musicSourceFlag = -1;
        if (shellSession.bgm) sndPlay(shellSession.bgm, 0);
    } else {
        shellSession.musicSourceFlag = 1;
        if (shellSession.bgm) sndPause(shellSession.bgm, 0);
        mp3Play();
    }
    storeMusicOption(shellSession.musicSourceFlag != 1);
}

void optionsScreen() {
    menu.menuItemCount = 4;
    drawImage(res.menu_options_img);
    textSetBackground(0);
    textSetColor(WHITE);

    // An unwrapped cursor highlights and acts as the last item (deliberate).
    const int selected = (menu.menuCursor >= 1 && menu.menuCursor <= 4) ? menu.menuCursor : 4;
    drawItems(4, selected, [](int i) {
        const std::string line = optionLine(i);
        if (!line.empty()) textPrintAt(25, 40 + 20 * i, line);
    });

    if (!newlyPressed(PAD_CROSS)) return;
    switch (selected) {
    case 1: requestAction(GA_NAME_ENTRY); break;
    case 2: switchSoundFx(); break;
    case 3: toggleMusicSource(); break;
    default: switchParticles(); break;
    }
}

}  // namespace

void menuToggleMusicSource() { toggleMusicSource(); }

int menuFrame() {
    // The wrap uses the item count of the screen drawn last frame, so a move
    // past either end is only wrapped on the following frame (deliberate).
    if (menu.menuCursor < 1)
        menu.menuCursor = menu.menuItemCount;
    else if (menu.menuCursor > menu.menuItemCount)
        menu.menuCursor = 1;

    drawStarBand();
    runVaziziv();

    if (menu.selectedAlpha < 255) menu.selectedAlpha += menu.fadeStep;
    if (menu.unselectedAlpha < 100) menu.unselectedAlpha += menu.fadeStep;

    if (newlyPressed(PAD_DOWN)) {
        menu.menuCursor += 1;
        menu.selectedAlpha = 100;
        playSound(res.menu1, 1);
    }
    if (newlyPressed(PAD_CIRCLE) && menu.menuScreen != MS_MAIN) requestAction(GA_MAIN_MENU);
    if (newlyPressed(PAD_UP)) {
        menu.menuCursor -= 1;
        menu.selectedAlpha = 100;
        playSound(res.menu1, 1);
    }

    switch (menu.menuScreen) {
    case MS_MAIN: mainMenu(); break;
    case MS_MAP_CHOICE: mapChoice(); break;
    case MS_DIFFICULTY: difficultyScreen(); break;
    case MS_OPTIONS: optionsScreen(); break;
    default: break;
    }
    return 0;
}
