// Program entry: the command line, the platform, then the game's own start-up
// and main loop.
#include "platform/kit.h"
#include "shell/pack_install.h"
#include "shell/shell_state.h"

int main(int argc, char** argv) {
    platformParseArgs(argc, argv);
    // A command, not a game: no window, no sound.
    if (!runOptions().installPack.empty()) {
        platformPrepareCommand();
        return installPackCommand();
    }
    platformInit();
    const int status = gameMain();
    platformShutdown();
    return platformExitStatus(status);
}
