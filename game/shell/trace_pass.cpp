// One trace line per main-loop pass: every piece of game state under the
// names the rest of the game uses. Fields are only ever added.
#include "shell/trace_pass.h"

#include <string>

#include "level/level_world.h"
#include "play/hud.h"
#include "play/lander.h"
#include "play/particles.h"
#include "play/play_frame.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/pause_menu.h"
#include "shell/progression.h"
#include "shell/shell_state.h"

namespace {
// Builds the enemies as a JSON array with one inner array per enemy, holding its x, its y and its
// motion as an integer; for example, two enemies give "[[x,y,m],[x,y,m]]", which passTraceObject
// adds raw under "enemies".
std::string enemyList() {
    std::string json = "[";
    // The loop stops at whichever is smaller, world.enemyCount or MAX_ENEMIES, so a count larger
    // than the table never reads past enemyTable; a count of zero or less gives "[]".
    for (int i = 0; i < world.enemyCount && i < MAX_ENEMIES; ++i) {
        const EnemyRecord& e = world.enemyTable[i];
        // The comma goes only before the second and later entries, so the array has no leading or
        // trailing comma.
        if (i) json += ",";
        // The coordinates go through JsonObject::number, while the motion is cast to int and
        // written with std::to_string.
        json += "[" + JsonObject::number(e.x) + "," + JsonObject::number(e.y) + "," +
                std::to_string(int(e.motion)) + "]";
    }
    return json + "]";
}
}  // namespace

// Gathers one pass's state into a single object: the flow, the lander, the level, the explosion,
// the checkpoint, the enemies and the options, each under its field's own name; `pass` is the
// count the caller passes in.
JsonObject passTraceObject(int pass) {
    JsonObject o;
    // The pass number is added first, so it opens every line; the later groups are chained because
    // add returns the object it was called on.
    o.add("pass", pass);
    // flow
    o.add("gameState", int(progression.gameState))
        .add("pendingAction", int(progression.pendingAction))
        .add("fadeLevel", progression.fadeLevel)
        .add("inPlay", shell.inPlay)
        .add("menuScreen", int(menu.menuScreen))
        .add("menuCursor", menu.menuCursor)
        .add("gameMode", int(session.gameMode))
        .add("difficulty", session.difficulty)
        .add("level", progression.level)
        .add("maxLevel", session.maxLevel)
        .add("lives", progression.lives)
        .add("paused", play.paused)
        .add("debugMode", session.debugMode);
    // the lander
    o.add("playState", int(play.playState))
        .add("shipX", lander.shipX)
        .add("shipY", lander.shipY)
        .add("scrollX", lander.scrollX)
        .add("scrollY", lander.scrollY)
        .add("velX", lander.velX)
        .add("velY", lander.velY)
        .add("fuel", lander.fuel)
        .add("fuelRate", lander.fuelRate)
        .add("angle", landerAngle())
        .add("thrustX", lander.thrustX)
        .add("thrustY", lander.thrustY)
        .add("thrustTick", lander.thrustTick);
    // the level
    o.add("gravity", world.gravity)
        .add("gridWidth", world.gridWidth)
        .add("gridHeight", world.gridHeight)
        .add("levelTitle", world.levelTitle)
        .add("keysTotal", world.keysTotal)
        .add("keysLeft", world.keysLeft)
        .add("timeLimit", world.timeLimit)
        .add("timeLeft", world.timeLeft)
        .add("timeTick", hud.timeTick)
        .add("darkness", world.darkness)
        .add("mapDarkness", world.mapDarkness);
    // the explosion
    o.add("explosionTick", play.explosionTick)
        .add("explosionFrame", play.explosionFrame)
        .add("explosionAlpha", play.explosionAlpha);
    // the checkpoint
    o.add("checkpointShipX", world.checkpointShipX)
        .add("checkpointShipY", world.checkpointShipY)
        .add("checkpointScrollX", world.checkpointScrollX)
        .add("checkpointScrollY", world.checkpointScrollY)
        .add("checkpointTime", world.checkpointTime);
    // enemies
    o.add("enemyCount", world.enemyCount).addRaw("enemies", enemyList());
    // the rest
    o.add("particles", particlesAlive())
        .add("pilotName", session.pilotName)
        .add("soundFxFlag", soundFxFlag())
        .add("musicFlag", session.musicSourceFlag)
        .add("particlesOn", particlesOn())
        .add("pauseCursor", pauseMenu.cursor);
    // The object is returned without being written anywhere; the caller turns it into the pass's
    // trace line.
    return o;
}
