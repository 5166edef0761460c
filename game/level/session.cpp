// The session state and the request for a screen change.
#include "level/session.h"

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
