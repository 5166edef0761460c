// Enemies: drawn, tested against the lander and moved once per playing frame;
// bounced by wall-like cells during the grid walk.
#include "play/enemies.h"

#include <cmath>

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

namespace {
// The cells whose squares an enemy's box may overlap, a cell wider on every
// side than the box reaches and clipped to the grid; empty when the box lies
// off the grid or its position is not a number.
struct CellSpan {
    int x0, y0, x1, y1;
    bool empty() const { return x0 > x1 || y0 > y1; }
};

CellSpan cellsNear(const EnemyRecord& e) {
    const double left = double(e.x) - kEnemyInset, top = double(e.y) - kEnemyInset;
    // Clamped in floating point before the conversion, so far-off or infinite
    // positions give an empty span rather than an overflow; NaN fails both
    // comparisons and gives one too.
    const auto first = [](double edge, int cells) {
        const double c = std::floor(edge / TILE) - 1;
        return c >= 0 ? (c < cells ? int(c) : cells) : (c < 0 ? 0 : cells);
    };
    const auto last = [](double edge, int cells) {
        const double c = std::floor((edge + kEnemyBox) / TILE) + 1;
        return c < cells ? (c >= 0 ? int(c) : -1) : (c >= cells ? cells - 1 : -1);
    };
    return {first(left, world.gridWidth), first(top, world.gridHeight), last(left, world.gridWidth),
            last(top, world.gridHeight)};
}
}  // namespace

void bounceEnemyOffCells(EnemyRecord& e, float step) {
    // The cells are taken in reading order, as the grid walk meets them; a
    // bounce moves the box, so the span is found again after each one and the
    // walk goes on from the cell after the one that bounced it.
    if (world.gridWidth <= 0 || world.gridHeight <= 0) return;
    int next = 0;  // reading-order index (y * gridWidth + x) of the next cell
    const int end = world.gridWidth * world.gridHeight;
    while (next < end) {
        const CellSpan s = cellsNear(e);
        if (s.empty()) return;
        int y = next / world.gridWidth, x = next % world.gridWidth;
        if (y < s.y0 || (y == s.y0 && x < s.x0)) {
            y = s.y0;
            x = s.x0;
        } else if (x < s.x0) {
            x = s.x0;
        } else if (x > s.x1) {
            ++y;
            x = s.x0;
        }
        bool bounced = false;
        for (; y <= s.y1 && !bounced; ++y, x = s.x0) {
            for (; x <= s.x1; ++x) {
                if (!cellBouncesEnemies(world.cell(x, y))) continue;
                if (!enemyOverlaps(e, TILE, TILE, (float)(TILE * x), (float)(TILE * y))) continue;
                bounceEnemy(e, step);
                next = y * world.gridWidth + x + 1;
                bounced = true;
                break;
            }
        }
        if (!bounced) return;
    }
}

void bounceEnemies() {
    // An enemy's bounces touch only its own record and read only the cells,
    // so taking the enemies one after another, each over the cells near it in
    // reading order, leaves every record as the walk over every cell with
    // every enemy in table order does.
    for (int i = 0; i < world.enemyCount; ++i)
        bounceEnemyOffCells(world.enemyTable[i], enemies.enemyStep);
    // The walk left the overlap test on the last record.
    if (world.enemyCount > 0 && world.gridWidth > 0 && world.gridHeight > 0)
        enemies.enemyIndex = world.enemyCount - 1;
}
