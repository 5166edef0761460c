// The game keeps its state in one struct per module plus a few loose
// globals. Tests and benchmarks that drive game code in-process start from
// the state the game starts with, whatever ran before in the same process.
#pragma once

struct GameSettings;

namespace support {

// Puts every module's state back to its initial values: the level world,
// the lander, play (the veil as last drawn included), enemies, particles, the
// HUD, progression, the session view, the menus, the pause menu, the shell,
// screenshots, the resource slots, the pad, the file browser's result and the
// MP3 player. Images and sounds the slots pointed at are left to whoever made
// them. Renderer, audio, input-script and settings state (the options among
// them) belong to the platform and have their own resets (gfxResetState,
// audioResetState, platformConfigureForTests).
void resetGameState();

// Sets one of the options the game keeps in the player's settings, as the
// options screen would, e.g. storeOption(&GameSettings::particles, false).
void storeOption(bool GameSettings::*option, bool on);

}  // namespace support
