// The run: bringing the platform up and down around the game, and the hooks
// tests configure a run with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/input.h"

// Brings up the window (or headless stand-ins), audio and input sources.
void platformInit();
// For a command that needs no window (--install-pack): the game folder and
// the user's data folder filled in as a windowed run would have them.
void platformPrepareCommand();
// Called by the main loop at the end of every pass: PNG captures, the frame
// limit, the recorded input.
void platformEndPass(int pass);
// Flushes the trace, the recording and the audio capture.
void platformShutdown();

// Tests: a headless run on gameDir and msRoot whose controller samples come
// from `script` (the quit request is set when it runs out).
void platformConfigureForTests(const std::string& gameDir, const std::string& msRoot,
                               const std::vector<PadSample>& script);
