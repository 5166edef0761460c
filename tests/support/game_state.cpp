#include "game_state.h"

#include "level/level_world.h"
#include "music/mp3_player.h"
#include "platform/kit.h"
#include "play/enemies.h"
#include "play/ghost.h"
#include "play/hud.h"
#include "play/lander.h"
#include "play/particles.h"
#include "play/play_frame.h"
#include "play/resources.h"
#include "shell/file_browser.h"
#include "shell/menu.h"
#include "shell/pause_menu.h"
#include "shell/progression.h"
#include "shell/screenshot.h"
#include "shell/shell_state.h"
#include "shell/time_trial.h"

namespace support {

// This is the one place that lists the game's state: a module that gains a
// state struct adds it here, and every fixture and benchmark resets it.
void resetGameState() {
    world = LevelWorld{};
    lander = Lander{};
    play = PlayState{};
    enemies = EnemyState{};
    particles = ParticleState{};
    hud = HudState{};
    progression = Progression{};
    shellSession = SessionView{};
    menu = MenuState{};
    pauseMenu = PauseMenuState{};
    shell = ShellState{};
    screenshots = ScreenshotState{};
    res = Resources{};
    padKeys = PadKeys{};
    fileChosen = 0;
    mp3ResetState();
    trial = TrialState{};
    ghost = GhostState{};
}

void storeOption(bool GameSettings::*option, bool on) {
    GameSettings s = sysGameSettings();
    s.*option = on;
    sysStoreGameSettings(s);
}

}  // namespace support
