// The main loop: one pass draws a frame of the menus or of the level in play,
// steps the screen change, and ends the frame; the loop runs until the quit
// request.
#include <cstdint>

#include "level/session.h"
#include "platform/kit.h"
#include "platform/system/run_options.h"
#include "platform/system/trace.h"
#include "play/play_frame.h"
#include "play/resources.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/progression.h"
#include "shell/screenshot.h"
#include "shell/shell_state.h"
#include "shell/time_trial.h"
#include "shell/trace_pass.h"
#include "shell/verify_run.h"

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000;

void applyVolumes() {
    // The flags are cut to their low 16 bits to serve as volumes: -1, which the options show as
    // On, becomes 0xFFFF.
    const uint16_t music = (uint16_t)(shellSession.musicSourceFlag & 0xFFFF);
    const uint16_t effects = (uint16_t)(soundFxFlag() & 0xFFFF);
    if (shellSession.bgm) {
        shellSession.bgm->leftVolume = music;
        shellSession.bgm->rightVolume = music;
    }
    for (Sound* s :
         {res.key_noise, res.fire, res.boom, res.menu1, res.menu2, res.snd_empty, res.snd_dcount}) {
        // Sounds that were not loaded are skipped.
        if (!s) continue;
        s->leftVolume = effects;
        s->rightVolume = effects;
    }
}

void shellShutdown() { gfxShutdown(); }

}  // namespace

void mainLoopPass() {
    // The pass number is set before anything is drawn, so trace output made during this frame
    // carries it; the first pass is 1.
    const int pass = ++shell.pass;
    traceSetPass(pass);

    gfxStartDrawing();
    padReadKeys();
    gfxClearScreen(kOpaqueBlack);
    if (shell.inPlay == 1)
        playFrame();
    else
        menuFrame();
    progressionStep();
    if (padKeys.pressed & PAD_TRIANGLE) saveScreenshot();
    // Volumes are reapplied on every pass, so a change made by this frame's menu is in place
    // before sndFrameUpdate.
    applyVolumes();
    gfxEndDrawing();
    gfxSyncFrame();
    sndFrameUpdate();
    trialAfterPass();

    if (traceEnabled()) traceWrite(passTraceObject(pass));
    platformEndPass(pass);
}

int gameMain() {
    // A verify run replaces the whole game, with no startup and no main loop, and its status
    // becomes the exit status.
    if (!runOptions().verifyRun.empty()) {
        const int status = verifyRun(runOptions().verifyRun);
        shellShutdown();
        return status;
    }
    startup();
    while (!sysQuitRequested) mainLoopPass();
    shellShutdown();
    return 0;
}
