// Start-up, the main loop and shutdown. The shell's settings are part of the
// session (level/session.h).
#pragma once

#include "level/session.h"

struct Sound;

// Start-up, the main loop and shutdown. Returns the process status.
int gameMain();
void startup();
void mainLoopPass();
// The background music's end handler: restarts it and keeps the voice.
int musicLoopHandler(Sound* s, int voice);
