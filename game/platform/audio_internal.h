// Audio pieces the rest of the platform layer calls.
#pragma once

// Headless runs: mix `frames` stereo frames on the calling thread.
void audioHeadlessPump(unsigned frames);
// Stops the device and writes the --audio-out capture.
void audioShutdown();
