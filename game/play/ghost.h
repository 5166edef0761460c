// The time trial's ghost: the lander of the best run of this level, drawn
// translucent where that run's lander was after as many timed passes.
#pragma once

#include <vector>

#include "play/run_record.h"

struct GhostState {
    bool shown = false;  // the run has a ghost and the player wants it
    std::vector<TrackPoint> track;
    int index = -1;  // the track point to draw this pass; -1 none
};
extern GhostState ghost;

// Draws the ghost over the world (before the dark veil), leaving the
// lander's picture as it was.
void drawGhost();
