// Enemies: straight-line patrols that bounce off wall-like cells.
#pragma once

struct EnemyRecord;
struct Lander;

struct EnemyState {
    float enemyStep = 0.5f;  // distance per frame and push-back on a bounce
    int enemyIndex = 0;      // the record the overlap test reads
};
extern EnemyState enemies;
void updateEnemy();
int enemyTouches(int width, int height, float x, float y);
// Every enemy turned round by the wall-like cells it overlaps, as the grid
// walk does once a pass (cells in reading order, enemies in table order).
void bounceEnemies();

// An enemy's box: kEnemyBox pixels square, its top-left corner kEnemyInset
// pixels above and left of the enemy's position.
constexpr int kEnemyBox = 28;
constexpr int kEnemyInset = 13;

// The rules of one enemy, on a record of its own and without drawing, so the
// play frame and anything that forecasts enemies (the autopilot) share them.
// The cell codes that turn an enemy round: walls, fuel platforms, the exit.
bool cellBouncesEnemies(int code);
// The enemy's box overlaps the rectangle (x, y, width, height): strictly, so
// boxes that only share an edge do not.
bool enemyOverlaps(const EnemyRecord& e, int width, int height, float x, float y);
// Whether the enemy moves this frame: always when the level lets enemies move
// off screen, otherwise only within a screen's width and height of the lander.
bool enemyAwake(const EnemyRecord& e, int enemiesMoveOffScreen, const Lander& l);
// One frame's move along its motion.
void moveEnemy(EnemyRecord& e, float step);
// Turned round by a wall-like cell it overlaps, and pushed back one step.
void bounceEnemy(EnemyRecord& e, float step);
// One enemy's bounces in one grid walk: each wall-like cell it overlaps, in
// reading order, turns it round; only the cells around its box are read.
void bounceEnemyOffCells(EnemyRecord& e, float step);
