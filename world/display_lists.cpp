#include "world/display_lists.h"

#include "render/meshes.h"
#include "world/enemy_manager.h"
#include "world/explosions.h"
#include "world/players.h"
#include "world/powerups.h"

namespace {

// The ships' quads are rebuilt now; their meshes at their next draw.
void buildShipDisplayLists() {
  buildPlayerQuadLists(playerMng);
  if (playerMng.players)
    for (int index = 0; index < kShipCount; ++index) playerMng.players[index].meshesDirty = 1;
}

}  // namespace

void registerWorldDisplayLists() {
  registerDisplayListBuilder(buildEnemyModels);
  registerDisplayListBuilder(buildPowerUpLists);
  registerDisplayListBuilder(buildExplosionQuads);
  registerDisplayListBuilder(buildShipDisplayLists);
}
