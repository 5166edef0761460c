// Enemies: drawn, tested against the lander and moved once per playing frame;
// bounced by wall-like cells during the grid walk.
#include "play/enemies.h"

#include "level/level_world.h"
#include "platform/kit.h"
#include "play/lander.h"
#include "play/play_state.h"

EnemyState enemies;

namespace {
constexpr int ENEMY_BOX = 28;
constexpr int TILE = 32;

bool bouncesEnemies(int code) {
    return code == CELL_WALL || code == CELL_PLATFORM_LEFT || code == CELL_PLATFORM_RIGHT ||
           code == CELL_EXIT;
}
}  // namespace

int enemyTouches(int width, int height, float x, float y) {
    const EnemyRecord& e = world.enemyTable[enemies.enemyIndex];
    const float left = e.x - 13;
    const float top = e.y - 13;
    return (left < x + width && x < left + ENEMY_BOX && top < y + height && y < top + ENEMY_BOX)
               ? 1
               : 0;
}

void updateEnemy() {
    EnemyRecord& e = world.enemyTable[enemies.enemyIndex];
    if (world.enemiesMoveOffScreen == 0) {
        // The window is centred on the lander, not on the screen.
        const float dx = lander.shipX - (e.x + lander.scrollX);
        const float dy = lander.shipY - (e.y + lander.scrollY);
        if (!(dx > -480 && dx < 480 && dy > -272 && dy < 272)) return;
    }
    if (world.spikeimg) {
        world.spikeimg->posX = mathPixel(e.x + lander.scrollX);
        world.spikeimg->posY = mathPixel(e.y + lander.scrollY);
        gfxDrawImage(world.spikeimg);
    }
    if (enemyTouches(ENEMY_BOX, ENEMY_BOX, lander.shipX - 13 - lander.scrollX,
                     lander.shipY - 13 - lander.scrollY) == 1)
        crash();
    switch (e.motion) {
        case EM_UP: e.y = e.y - enemies.enemyStep; break;
        case EM_DOWN: e.y = e.y + enemies.enemyStep; break;
        case EM_LEFT: e.x = e.x - enemies.enemyStep; break;
        case EM_RIGHT: e.x = e.x + enemies.enemyStep; break;
        default: break;
    }
}

void bounceEnemies(int cx, int cy) {
    // Only wall-like cells act, so the other cells skip the enemy loop; the
    // order of bounces (cells in reading order, enemies in table order) is kept.
    if (!bouncesEnemies(world.cell(cx, cy))) {
        if (world.enemyCount > 0) enemies.enemyIndex = world.enemyCount - 1;  // as after the loop
        return;
    }
    const float x = (float)(TILE * cx), y = (float)(TILE * cy);
    for (int i = 0; i < world.enemyCount; ++i) {
        enemies.enemyIndex = i;
        if (enemyTouches(TILE, TILE, x, y) != 1) continue;
        EnemyRecord& e = world.enemyTable[i];
        switch (e.motion) {
            case EM_DOWN: e.motion = EM_UP; e.y = e.y - enemies.enemyStep; break;
            case EM_UP: e.motion = EM_DOWN; e.y = e.y + enemies.enemyStep; break;
            case EM_LEFT: e.motion = EM_RIGHT; e.x = e.x + enemies.enemyStep; break;
            case EM_RIGHT: e.motion = EM_LEFT; e.x = e.x - enemies.enemyStep; break;
            default: break;
        }
    }
}
