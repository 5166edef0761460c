#pragma once
struct EnemyState {
    float enemyStep = 0.5f;
    int enemyIndex = 0;
};
extern EnemyState enemies;
void updateEnemy();
int enemyTouches(int width, int height, float x, float y);
void bounceEnemies(int cx, int cy);
