// The pause menu drawn over a paused level: save, load, music choice, leave.
// One call is one frame; the play frame calls it while paused.
#include "shell/pause_menu.h"

#include <string>

#include "music/mp3_player.h"
#include "platform/desktop/boxes.h"
#include "platform/kit.h"
#include "platform/system/run_options.h"
#include "play/resources.h"
#include "shell/file_browser.h"
#include "shell/menu.h"
#include "shell/save_browser.h"
#include "shell/shell_state.h"
#include "shell/time_trial.h"

PauseMenuState pauseMenu;

namespace {

constexpr uint32_t DARKENING = 0x78000000u;  // black at alpha 120

enum Item { SAVE = 1, LOAD = 2, MUSIC = 3, LEAVE = 4 };

void place(Image* img, int x, int y) {
    if (!img) return;
    img->posX = x;
    img->posY = y;
}

void drawImage(Image* img) {
    if (img) gfxDrawImage(img);
}

Image* itemImage(int item) {
    switch (item) {
    case SAVE: return res.img_pauseSG;
    case LOAD: return res.img_pauseLG;
    case MUSIC: return res.img_pauseMP;
    default: return res.img_pauseLM;
    }
}

void cursorMoved(int delta) {
    pauseMenu.cursor += delta;
    pauseMenu.highlightAlpha = 100;
    if (res.menu1) sndPlay(res.menu1, 1);
}

void saveItem() {
    if (shellSession.gameMode == GM_SINGLE_MAP) {
        debugBox("pause_menu", 171, "pause", "Can't save on Custom maps!");
        return;
    }
    SaveGame();
}

void musicItem() {
    const std::string chosen = fileBrowser(shell.musicFolder);
    debugBox("pause_menu", 189, "pause", chosen);
    if (fileChosen == 1 && chosen != "blah") {
        mp3Stop();
        mp3Init(0);
        mp3Load(chosen);  // a failed load leaves no data: the player plays silence
        shellSession.musicSourceFlag = 1;
    } else {
        textPrint("Aborting .mp3 loadage...");
        mp3Stop();
        shellSession.musicSourceFlag = -1;
        mp3Pause();
    }
    // The browser leaves its own repeat settings behind.
    padKeys.repeatDelay = 40;
    padKeys.repeatInterval = 10;
}

void leaveItem() {
    // A test run started from the map editor goes straight back to it.
    if (runOptions().playTest) sysExit(0);
    shellSession.gameMode = GM_QUIT;
    if (shellSession.musicSourceFlag == 1)
        mp3Play();
    else if (shellSession.bgm)
        sndPause(shellSession.bgm, -1);  // undoes the toggle made when play was paused
}

}  // namespace

void pause_menu() {
    PauseMenuState& m = pauseMenu;
    place(res.img_pausedBack, 120, 50);
    place(res.img_pauseSG, 180, 90);
    place(res.img_pauseLG, 178, 110);
    place(res.img_pauseMP, 178, 130);
    place(res.img_pauseLM, 165, 170);

    if (m.cursor < 1) m.cursor = m.itemCount;
    if (m.cursor > m.itemCount) m.cursor = 1;

    if (m.highlightAlpha < 255) m.highlightAlpha += 5;
    if (m.dimAlpha < 100) m.dimAlpha += 5;

    gfxFillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, DARKENING);
    drawImage(res.img_pausedBack);

    if (padKeys.pressed & PAD_DOWN) cursorMoved(+1);
    if (padKeys.pressed & PAD_UP) cursorMoved(-1);

    // The wrap above runs on the next call, so until then a cursor of 0 or 5
    // counts as the last item (deliberate).
    const int selected = (m.cursor >= SAVE && m.cursor <= MUSIC) ? m.cursor : LEAVE;

    gfxSetAlpha(GFX_ALPHA_CONST, m.highlightAlpha);
    drawImage(itemImage(selected));
    gfxSetAlpha(GFX_ALPHA_DEFAULT);
    gfxSetAlpha(GFX_ALPHA_CONST, m.dimAlpha);
    for (int item = SAVE; item <= LEAVE; ++item)
        if (item != selected) drawImage(itemImage(item));
    gfxSetAlpha(GFX_ALPHA_DEFAULT);

    if (!(padKeys.pressed & PAD_CROSS)) return;
    switch (selected) {
    case SAVE: saveItem(); break;
    case LOAD:
        if (LoadGame()) trialAbandon("a saved game was loaded");
        break;
    case MUSIC: musicItem(); break;
    default: leaveItem(); break;
    }
    m.cursor = 1;
}
