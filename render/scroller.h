// Scrolling particles and the menu tunnel.
#pragma once
#include <cstdint>

void initScrollingParticles();
void setScrollingParticlesFrameDelta(float dt);
void updateScrollingParticles();
void updateTunnelParticles(float dt);
void spawnTunnelParticles(float dt);
void updateTunnel(float dt);
void drawTunnel();
void drawScrollingParticles();
// The streak and tunnel meshes, made while the display lists are built.
void buildScrollerMeshes();
