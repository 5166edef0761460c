// Enemies: straight-line patrols that bounce off wall-like cells.
#pragma once
struct EnemyState {
    float enemyStep = 0.5f;  // distance per frame and push-back on a bounce
    int enemyIndex = 0;      // the record the overlap test reads
};
extern EnemyState enemies;
void updateEnemy();
int enemyTouches(int width, int height, float x, float y);
void bounceEnemies(int cx, int cy);
