// One frame of a level in play.
#pragma once

#include "play/play_state.h"

void playFrame();
// One step of the lander's explosion (boom, strip frame, fade).
void explosionStep();

// The pause menu belongs to the shell, which sits above play; it is the one
// call the play frame makes upwards. The shell installs it at start-up and the
// play frame runs it in every paused frame; while none is installed a paused
// frame shows the frozen level only.
void setPauseMenu(void (*pauseMenu)());
