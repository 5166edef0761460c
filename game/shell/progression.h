// Screen changes: fades and the actions carried out while the screen is covered.
#pragma once

#include "level/session.h"

// One pass of the screen change asked for with requestAction.
void progressionStep();
