#include "render/models/powerup_models.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "render/models/shapes.h"

// Texture layout: the power-ups are drawn in flat colour swatches, so any mapping fits: flat
// shapes are mapped across their front, rings around themselves, balls by longitude and
// latitude.

namespace {

constexpr double kPi = 3.14159265358979323846;

// 0: the shield's cross.
MeshData shieldCross() {
  MeshData m;
  const double a = 0.3, b = 0.9;
  m.addPrism({{a, -b, 0}, {a, -a, 0}, {b, -a, 0}, {b, a, 0}, {a, a, 0}, {a, b, 0},
              {-a, b, 0}, {-a, a, 0}, {-b, a, 0}, {-b, -a, 0}, {-a, -a, 0}, {-a, -b, 0}},
             0.2);
  normaliseRadius(m, 1.0);
  return m;
}

// 1: the shield's hoop about the cross.
MeshData shieldHoop() {
  MeshData m;
  addTorus(m, {0, 0, 0}, {0, 0, 1}, 0.86, 0.12, 24, 8);
  normaliseRadius(m, 1.0);
  return m;
}

// 2: a thin ring (the power-up's orbit and the charge's ring).
MeshData thinRing() {
  MeshData m;
  addTorus(m, {0, 0, 0}, {0, 0, 1}, 0.9, 0.08, 16, 6);
  normaliseRadius(m, 1.0);
  return m;
}

// 3: the power core: a ball with eight spikes.
MeshData spikedCore() {
  MeshData m;
  addEllipsoid(m, {0, 0, 0}, {0.5, 0.5, 0.5}, 10, 7);
  const double c = 1.0 / std::sqrt(3.0);
  for (double x : {-c, c})
    for (double y : {-c, c})
      for (double z : {-c, c}) {
        const Vec3 d{x, y, z};
        addCone(m, d * 0.4, d * 1.0, 0.14, 6);
      }
  normaliseRadius(m, 1.0);
  return m;
}

// 4: the armour's nut: a hexagonal ring.
MeshData armourNut() {
  MeshData m;
  const double outer = 1.0, inner = 0.55, depth = 0.28;
  auto corner = [](double r, int k, double z) {
    const double a = 2.0 * kPi * k / 6.0 + kPi / 6.0;
    return Vec3{r * std::cos(a), r * std::sin(a), z};
  };
  auto point = [](Vec3 p, double u, double v) { return SurfacePoint{p, u, v}; };
  auto planar = [&](Vec3 p) { return point(p, 0.5 + 0.5 * p.x, 0.5 + 0.5 * p.y); };
  for (int k = 0; k < 6; ++k) {
    const int n = k + 1;
    // Front and back faces of the ring.
    m.addFlatQuad(planar(corner(inner, k, depth)), planar(corner(outer, k, depth)), planar(corner(outer, n, depth)),
                  planar(corner(inner, n, depth)));
    m.addFlatQuad(planar(corner(inner, k, -depth)), planar(corner(inner, n, -depth)),
                  planar(corner(outer, n, -depth)), planar(corner(outer, k, -depth)));
    // Outer and inner walls.
    const double u0 = k / 6.0, u1 = n / 6.0;
    m.addFlatQuad(point(corner(outer, k, -depth), u0, 0), point(corner(outer, n, -depth), u1, 0),
                  point(corner(outer, n, depth), u1, 1), point(corner(outer, k, depth), u0, 1));
    m.addFlatQuad(point(corner(inner, k, -depth), u0, 0), point(corner(inner, k, depth), u0, 1),
                  point(corner(inner, n, depth), u1, 1), point(corner(inner, n, -depth), u1, 0));
  }
  normaliseRadius(m, 1.0);
  return m;
}

// 5: the armour's core: a rounded block inside the nut.
MeshData armourCore() {
  MeshData m;
  addBody(
      m,
      [](double t) {
        // A superellipsoid: boxy, with rounded edges.
        const double a = kPi * t, c = -std::cos(a);
        const double x = 0.45 * (c < 0.0 ? -1.0 : 1.0) * std::sqrt(std::fabs(c));
        const double r = 0.45 * std::sqrt(std::sin(a));
        return BodySection{x, 0.0, r, r, 4.0};
      },
      20, 14);
  normaliseRadius(m, 1.0);
  return m;
}

// 6: the refire's axle: a six-sided rod along x.
MeshData refireAxle() {
  MeshData m;
  std::vector<Vec3> hexagon;
  for (int k = 0; k < 6; ++k) {
    const double a = 2.0 * kPi * k / 6.0;
    hexagon.push_back({0.25 * std::cos(a), 0.25 * std::sin(a), 0.0});
  }
  m.addPrism(hexagon, 0.95);
  // The prism lies along z; turn it along x.
  rotatePart(m, {}, {0, 1, 0}, 90.0);
  normaliseRadius(m, 1.0);
  return m;
}

// 7: the refire's three rounds, stacked.
MeshData refireRounds() {
  MeshData m;
  for (double y : {-0.5, 0.0, 0.5}) {
    addBody(
        m,
        [y](double t) {
          const double x = -0.7 + 1.4 * t;
          // Flat-ended at the back, rounded to a point at the front.
          const double r = t < 0.08 ? 0.17 * std::sqrt(t / 0.08) : 0.17 * std::sqrt(std::max(0.0, 1.0 - std::pow((t - 0.08) / 0.92, 3.0)));
          return BodySection{x, y, r, r, 2.0};
        },
        12, 10);
  }
  normaliseRadius(m, 1.0);
  return m;
}

// 8: the charge's coil about the y axis.
MeshData chargeCoil() {
  MeshData m;
  const double turns = 3.0, radius = 0.7, tube = 0.09, rise = 1.2;
  m.addSurface(
      [&](double s, double t) {
        const double a = 2.0 * kPi * turns * t;
        const Vec3 centre{radius * std::cos(a), -rise / 2.0 + rise * t, radius * std::sin(a)};
        const Vec3 outward{std::cos(a), 0.0, std::sin(a)};
        const double b = 2.0 * kPi * s;
        // The tube tapers shut at both ends.
        const double r = tube * std::pow(std::sin(kPi * t), 0.15);
        const Vec3 p = centre + outward * (r * std::cos(b)) + Vec3{0.0, r * std::sin(b), 0.0};
        return SurfacePoint{p, t * turns, s};
      },
      8, 28, true);
  normaliseRadius(m, 1.0);
  return m;
}

// 9: the speed's double chevron, pointing forward (+x).
MeshData speedChevrons() {
  MeshData m;
  // Each chevron is two arms, so every prism is convex.
  for (double shift : {-0.45, 0.35}) {
    const MeshData::Mark mark = m.mark();
    m.addPrism({{0.35, 0.0, 0}, {-0.25, 0.6, 0}, {-0.55, 0.6, 0}, {0.05, 0.0, 0}}, 0.15);
    m.addPrism({{0.05, 0.0, 0}, {-0.55, -0.6, 0}, {-0.25, -0.6, 0}, {0.35, 0.0, 0}}, 0.15);
    m.translate(mark, {shift, 0.0, 0.0});
  }
  normaliseRadius(m, 1.0);
  return m;
}

// 10: the points' five-pointed star.
MeshData pointsStar() {
  MeshData m;
  std::vector<Vec3> outline;
  for (int k = 0; k < 10; ++k) {
    const double a = kPi / 2.0 + 2.0 * kPi * k / 10.0;
    const double r = k % 2 == 0 ? 1.0 : 0.45;
    outline.push_back({r * std::cos(a), r * std::sin(a), 0.0});
  }
  m.addPrism(outline, 0.22);
  normaliseRadius(m, 1.0);
  return m;
}

MeshData buildPowerUpModel(int index) {
  switch (index) {
    case 0: return shieldCross();
    case 1: return shieldHoop();
    case 2: return thinRing();
    case 3: return spikedCore();
    case 4: return armourNut();
    case 5: return armourCore();
    case 6: return refireAxle();
    case 7: return refireRounds();
    case 8: return chargeCoil();
    case 9: return speedChevrons();
    default: return pointsStar();
  }
}

}  // namespace

const MeshDesc& powerUpModelMesh(int index) {
  static MeshData meshes[kPowerUpModelCount];
  static MeshDesc descs[kPowerUpModelCount];
  static bool built[kPowerUpModelCount] = {};
  if (index < 0 || index >= kPowerUpModelCount) {
    static const MeshDesc none;
    return none;
  }
  if (!built[index]) {
    meshes[index] = buildPowerUpModel(index);
    descs[index] = meshes[index].desc();
    built[index] = true;
  }
  return descs[index];
}
