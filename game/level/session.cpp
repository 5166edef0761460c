// The session state and the request for a screen change.
#include "level/session.h"

#include <string>

Progression progression;

// The shell's view lives here, the lowest module that reads it. Only the
// shell's headers declare its writable name.
SessionView shellSession;
const SessionView& session = shellSession;

void requestAction(GameAction action, bool fadeNow) {
    progression.pendingAction = action;
    if (fadeNow) progression.gameState = GS_FADE_OUT;
}

void showAtOnce() { progression.gameState = GS_STEADY; }

std::string packLevelPath(int level) {
    if (session.packLevels.empty())
        return "data/maps/" + session.packName + "/level_" + std::to_string(level) + ".map";
    if (level >= 1 && size_t(level) <= session.packLevels.size())
        return session.packDir + "/" + session.packLevels[size_t(level) - 1];
    return session.packDir + "/level " + std::to_string(level) + " is not in this pack";
}
