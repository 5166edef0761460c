// The campaign's autosave, written as each level of the map pack starts.
#include "shell/autosave.h"

#include <cstdio>
#include <string>

#include "platform/kit.h"
#include "play/saved_games.h"
#include "shell/shell_state.h"

std::string autosavePath() { return shellSession.saveFolder + kAutosaveName; }

void autosaveLevelStart() {
    // Only the user's own folder is written: a run without one (scripted or
    // headless, unless --user-dir names one) leaves the game folder as it
    // is, so the next run of the same script lists the same saves.
    if (!sysHasUserFolder()) return;
    if (shellSession.gameMode != GM_MAP_PACK || shell.inPlay != 1) return;
    const std::string text = saveGameText();
    std::string why;
    if (!sysWriteFileAtomic(autosavePath(), text.data(), text.size(), &why)) {
        std::fprintf(stderr, "tuklander: cannot write the autosave %s: %s\n",
                     sysResolveWritePath(autosavePath()).c_str(), why.c_str());
        sysShowNotice("Autosave failed: " + why);
    }
}
