#include "render/scroller.h"

void initScrollingParticles() {}
void setScrollingParticlesFrameDelta(float /*dt*/) {}
void updateScrollingParticles() {}
void updateTunnelParticles(float /*dt*/) {}
void spawnTunnelParticles(float /*dt*/) {}
void updateTunnel(float /*dt*/) {}
void drawTunnel() {}
void drawScrollingParticles() {}
void buildScrollerMeshes() {}
