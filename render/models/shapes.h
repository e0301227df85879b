// The parts the game's models are made of, added to a MeshData.
#pragma once
#include <functional>

#include "render/models/mesh_builder.h"

// A rectangle of texture space that a part is mapped into.
struct UvRect {
  double u0 = 0.0, u1 = 1.0, v0 = 0.0, v1 = 1.0;
};

// One cross-section of a body along x: a superellipse (squareness 2 round, larger boxier).
struct BodySection {
  double x, yCentre, halfHeight, halfWidth, squareness;
};
// A body along x from t = 0 to 1; sections of zero size close its ends.
// Texture: u along t, v around (0 underneath, 0.5 on top), within uv.
void addBody(MeshData& mesh, const std::function<BodySection(double t)>& section, int around, int along,
             UvRect uv = {});

// An ellipsoid with its axes along x, y and z.
void addEllipsoid(MeshData& mesh, Vec3 centre, Vec3 radii, int around, int along, UvRect uv = {});

// A wing: leading edges from rootLead to tipLead, chord towards chordDirection, thickness
// towards thicknessDirection, ending in a rounded point at the tip. Texture: u along the chord
// direction's axis is left to the caller through uv (u over the chord, v over the span).
struct WingSpec {
  Vec3 rootLead, tipLead;
  double rootChord, tipChord;
  double thickness;  // fraction of the chord
  Vec3 chordDirection, thicknessDirection;
};
void addWing(MeshData& mesh, const WingSpec& wing, int around, int along, UvRect uv = {});

// A torus about the axis through centre; u around the ring, v around the tube.
void addTorus(MeshData& mesh, Vec3 centre, Vec3 axis, double ringRadius, double tubeRadius, int around, int along,
              UvRect uv = {});

// A pointed cone from base centre to tip, closed by a flat base.
void addCone(MeshData& mesh, Vec3 base, Vec3 tip, double radius, int around, UvRect uv = {});

// Turns every vertex and normal added since the mark about an axis through the origin.
void rotatePart(MeshData& mesh, MeshData::Mark from, Vec3 axis, double degrees);

// Scales the whole mesh about the origin so that its largest |x| or |y| is `extent`.
void normaliseExtent(MeshData& mesh, double extent);
// Scales the whole mesh so that its farthest vertex lies at `radius` from the origin.
void normaliseRadius(MeshData& mesh, double radius);
