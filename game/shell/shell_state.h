// Shell-wide settings owned by start-up and the main loop.
#pragma once

#include <string>

struct Sound;

struct ShellState {
    int inPlay = 0;
    int maxLevel = 0;
    int debugMode = 0;
    std::string packName = "tuk_story";
    std::string musicFolder = "ms0:/MUSIC";
    std::string pilotName;        // at most 199 characters
    int soundFxFlag = -1;         // -1 on, 1 off
    int musicSourceFlag = -1;     // 1 while the MP3 player is the music
    Sound* bgm = nullptr;         // the looping background music, voice 0
    int pass = 0;                 // main-loop passes begun so far (the trace numbers them)
};
extern ShellState shell;

// Start-up, the main loop and shutdown. Returns the process status.
int gameMain();
void startup();
void mainLoopPass();
// The background music's end handler: restarts it and keeps the voice.
int musicLoopHandler(Sound* s, int voice);
