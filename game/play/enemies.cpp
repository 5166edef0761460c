// Enemies: drawn, tested against the lander and moved once per playing frame;
// bounced by wall-like cells during the grid walk.
#include "play/enemies.h"

#include "level/level_world.h"
#include "platform/kit.h"
#include "play/lander.h"
#include "play/play_state.h"

EnemyState enemies;

namespace {
constexpr int TILE = 32;
}  // namespace

bool cellBouncesEnemies(int code) {
    return code == CELL_WALL || code == CELL_PLATFORM_LEFT || code == CELL_PLATFORM_RIGHT ||
           code == CELL_EXIT;
}

bool enemyOverlaps(const EnemyRecord& e, int width, int height, float x, float y) {
    const float left = e.x - kEnemyInset;
    const float top = e.y - kEnemyInset;
    return left < x + width && x < left + kEnemyBox && top < y + height && y < top + kEnemyBox;
}

bool enemyAwake(const EnemyRecord& e, int enemiesMoveOffScreen, const Lander& l) {
    if (enemiesMoveOffScreen != 0) return true;
    // The window is centred on the lander, not on the screen.
    const float dx = l.shipX - (e.x + l.scrollX);
    const float dy = l.shipY - (e.y + l.scrollY);
    return dx > -480 && dx < 480 && dy > -272 && dy < 272;
}

void moveEnemy(EnemyRecord& e, float step) {
    switch (e.motion) {
    case EM_UP: e.y = e.y - step; break;
    case EM_DOWN: e.y = e.y + step; break;
    case EM_LEFT: e.x = e.x - step; break;
    case EM_RIGHT: e.x = e.x + step; break;
    default: break;
    }
}

void bounceEnemy(EnemyRecord& e, float step) {
    switch (e.motion) {
    case EM_DOWN:
        e.motion = EM_UP;
        e.y = e.y - step;
        break;
    case EM_UP:
        e.motion = EM_DOWN;
        e.y = e.y + step;
        break;
    case EM_LEFT:
        e.motion = EM_RIGHT;
        e.x = e.x + step;
        break;
    case EM_RIGHT:
        e.motion = EM_LEFT;
        e.x = e.x - step;
        break;
    default: break;
    }
}

int enemyTouches(int width, int height, float x, float y) {
    return enemyOverlaps(world.enemyTable[enemies.enemyIndex], width, height, x, y) ? 1 : 0;
}

void updateEnemy() {
    EnemyRecord& e = world.enemyTable[enemies.enemyIndex];
    if (!enemyAwake(e, world.enemiesMoveOffScreen, lander)) return;
    if (world.spikeimg) {
        world.spikeimg->posX = mathPixel(e.x + lander.scrollX);
        world.spikeimg->posY = mathPixel(e.y + lander.scrollY);
        gfxDrawImage(world.spikeimg);
    }
    if (enemyTouches(kEnemyBox, kEnemyBox, lander.shipX - 13 - lander.scrollX,
                     lander.shipY - 13 - lander.scrollY) == 1)
        crash();
    moveEnemy(e, enemies.enemyStep);
}

void bounceEnemies(int cx, int cy) {
    // Only wall-like cells act, so the other cells skip the enemy loop; the
    // order of bounces (cells in reading order, enemies in table order) is kept.
    if (!cellBouncesEnemies(world.cell(cx, cy))) {
        if (world.enemyCount > 0) enemies.enemyIndex = world.enemyCount - 1;  // as after the loop
        return;
    }
    const float x = (float)(TILE * cx), y = (float)(TILE * cy);
    for (int i = 0; i < world.enemyCount; ++i) {
        enemies.enemyIndex = i;
        if (enemyTouches(TILE, TILE, x, y) != 1) continue;
        bounceEnemy(world.enemyTable[i], enemies.enemyStep);
    }
}
