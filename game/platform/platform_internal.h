// Pieces of the platform layer shared between its own files only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Window (absent in headless runs).
bool windowOpen();
void windowInit();
void windowShutdown();
void windowPresent(const uint32_t* frame);
void windowPumpEvents();
uint32_t windowLiveButtons();  // buttons held on keyboard and controllers
void windowSetTitleNotice(const std::string& text);

// Controller samples: scripted, live, recorded.
bool inputParseScript(const std::string& text, std::vector<uint32_t>& out, std::string* err);
std::string inputFormatSample(uint32_t buttons);
uint32_t inputNextSample();  // the next sample for padReadKeys
void inputSetScript(std::vector<uint32_t> samples, bool scripted);
void inputFlushRecording();
// False in headless runs with no script: nobody can answer a message box.
bool inputCanAnswer();

// Text colours in force, so a modal screen can put them back.
uint32_t textColor();
uint32_t textBackground();

// Frame pacing.
void pacingReset();
void pacingWaitNextFrame();

// Run state.
struct RunOptions;
RunOptions& runOptionsMutable();
void traceOpen(const std::string& path);
void traceClose();
