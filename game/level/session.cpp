// The session state and the request for a screen change.
#include "level/session.h"

Progression progression;
MenuState menu;
ShellState shell;

void requestAction(GameAction action, bool fadeNow) {
    progression.pendingAction = action;
    if (fadeNow) progression.gameState = GS_FADE_OUT;
}

void showAtOnce() { progression.gameState = GS_STEADY; }
