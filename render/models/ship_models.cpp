#include "render/models/ship_models.h"

#include <cmath>
#include <initializer_list>

#include "render/models/shapes.h"

// Texture layout of the hull skin: u runs along the ship (0 at the tail, x = -4, to 1 at the
// nose, x = 2.5). The fuselage and engines take v around themselves (0 underneath, 0.5 along
// the spine, where the skin's stripe lies); the wings take v 0 to 0.4 from root to tip, the
// tail fins v 0.6 to 1.

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTail = -4.0, kNose = 2.5;

double hullU(double x) { return (x - kTail) / (kNose - kTail); }

MeshData buildHull() {
  MeshData mesh;
  // Fuselage: a long rounded body that swells behind the cockpit and tapers to a sharp nose.
  const double bodyStart = -3.6, bodyEnd = kNose;
  addBody(
      mesh,
      [&](double t) {
        const double x = bodyStart + (bodyEnd - bodyStart) * t;
        const double fullness = std::pow(std::sin(kPi * std::pow(t, 0.75)), 0.6);
        return BodySection{x, 0.05 - 0.08 * t, 0.42 * fullness, 0.55 * fullness, 2.6};
      },
      20, 24, {hullU(bodyStart), hullU(bodyEnd), 0.0, 1.0});

  // Two engines beside the rear fuselage, open nozzles closed by a flat plate.
  for (double side : {-1.0, 1.0}) {
    const double start = kTail, end = -1.1;
    const MeshData::Mark engine = mesh.mark();
    addBody(
        mesh,
        [&](double t) {
          const double x = start + (end - start) * t;
          const double r = 0.22 * std::sqrt(std::sin(kPi * (0.12 + 0.88 * t)));
          return BodySection{x, -0.05, r, r, 2.0};
        },
        12, 8, {hullU(start), hullU(end), 0.0, 1.0});
    std::vector<SurfacePoint> plate;
    const double r = 0.22 * std::sqrt(std::sin(kPi * 0.12));
    for (int k = 0; k < 12; ++k) {
      const double a = 2.0 * kPi * k / 12.0;  // counter-clockwise seen from behind
      plate.push_back({{kTail, -0.05 + r * std::sin(a), r * std::cos(a)}, 0.01, 0.5 + 0.4 * std::sin(a)});
    }
    mesh.addFlatPolygon(plate);
    // Move the engine and its plate out from the centre line.
    mesh.translate(engine, {0.0, 0.0, 0.55 * side});
  }

  // Swept wings, slightly raised towards the tips.
  for (double side : {-1.0, 1.0}) {
    WingSpec wing{{0.6, -0.1, 0.3 * side}, {-1.7, 0.04, 2.0 * side}, 2.6, 0.8, 0.09,
                  {-1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
    addWing(mesh, wing, 14, 10, {hullU(0.6), hullU(-2.0), 0.0, 0.4});
  }
  // Twin tail fins, leaning outward.
  for (double side : {-1.0, 1.0}) {
    WingSpec fin{{-2.3, 0.2, 0.28 * side}, {-3.3, 1.0, 0.5 * side}, 1.3, 0.5, 0.1,
                 {-1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}};
    addWing(mesh, fin, 10, 6, {hullU(-2.3), hullU(-3.6), 0.6, 1.0});
  }
  return mesh;
}

MeshData buildCockpit() {
  MeshData mesh;
  // The canopy: a long glass bubble sitting in the fuselage's back behind the nose.
  addEllipsoid(mesh, {0.75, 0.3, 0.0}, {0.95, 0.23, 0.22}, 12, 8);
  return mesh;
}

}  // namespace

const MeshDesc& shipHullMesh() {
  static const MeshData mesh = buildHull();
  static const MeshDesc desc = mesh.desc();
  return desc;
}

const MeshDesc& shipCockpitMesh() {
  static const MeshData mesh = buildCockpit();
  static const MeshDesc desc = mesh.desc();
  return desc;
}
