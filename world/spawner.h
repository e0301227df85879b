// The random enemy spawner, the random enemy fire and Classic's escape rule.
#pragma once
#include <cstdint>

// Squad kinds of EnemyMng::squadKind.
enum SquadKind { SQ_NONE = 0, SQ_ENEMY_A = 1, SQ_ENEMY_B = 2, SQ_ENEMY_C = 3 };

// The spawns' level: level + difficulty, 1 to 10 in play.
int32_t spawnLevel();

void updateEnemySpawner();
void spawnClassicEnemy();
void spawnRandomEnemyA(int32_t kind);
void spawnRandomEnemyB();
void spawnRandomEnemyC(int32_t pattern);
void checkEscapedEnemies();
void updateEnemyFire();
