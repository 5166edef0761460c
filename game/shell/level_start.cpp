// Starting a level: which map, how many lives, the lander at the entry.
#include "shell/level_start.h"

#include <string>

#include "level/level_world.h"
#include "platform/kit.h"
#include "play/lander.h"
#include "shell/file_browser.h"
#include "shell/shell_state.h"

int livesForDifficulty(int difficulty) {
    switch (difficulty) {
    case 1: return 4;
    case 2: return 5;
    default: return 3;
    }
}

void loadLevel(int levelNumber) {
    if (shellSession.gameMode == GM_MAP_PACK) {
        loadMap(packLevelPath(levelNumber));
    } else {
        const std::string chosen = fileBrowser("./data/maps");
        if (chosen == "blah") {
            textPrint("Aborting map loading...");
        } else if (fileChosen == 1) {
            loadMap(chosen);
            shell.inPlay = 1;
            showAtOnce();
        }
    }
    // Lives and the lander are set even when the browser was backed out of:
    // the level in memory is then simply restarted.
    progression.lives = livesForDifficulty(shellSession.difficulty);
    resetPlayer(shellSession.difficulty);
}
