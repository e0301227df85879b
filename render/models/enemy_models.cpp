#include "render/models/enemy_models.h"

#include <cmath>
#include <initializer_list>

#include "render/models/shapes.h"

// Texture layout of the enemy skins (tiling hull plating): bodies take u along their length
// (0 at the nose) and v around them (0 underneath, 0.5 on top); wings and fins take u across
// the chord and v from root to tip; rings take u around the ring and v around the tube.

namespace {

constexpr double kPi = 3.14159265358979323846;

// A body from nose (x0) to tail (x1) with a pointed nose and a rounded tail.
void addHull(MeshData& mesh, double x0, double x1, double height, double width, double squareness,
             double noseSharpness, int around, int along, double yCentre = 0.0) {
  addBody(
      mesh,
      [&](double t) {
        // Fuller towards the tail than towards the nose.
        const double fullness = std::pow(std::sin(kPi * t), noseSharpness) * (0.65 + 0.35 * t);
        return BodySection{x0 + (x1 - x0) * t, yCentre, height * fullness, width * fullness, squareness};
      },
      around, along);
}

// A wing pair mirrored across the x-z plane (up and down, as seen from the side).
void addWingPairY(MeshData& mesh, Vec3 rootLead, Vec3 tipLead, double rootChord, double tipChord, double thickness,
                  int around, int along) {
  for (double side : {1.0, -1.0}) {
    WingSpec w{{rootLead.x, rootLead.y * side, rootLead.z}, {tipLead.x, tipLead.y * side, tipLead.z},
               rootChord, tipChord, thickness, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}};
    addWing(mesh, w, around, along);
  }
}

// A wing pair mirrored across the x-y plane (towards and away from the viewer).
void addWingPairZ(MeshData& mesh, Vec3 rootLead, Vec3 tipLead, double rootChord, double tipChord, double thickness,
                  int around, int along) {
  for (double side : {1.0, -1.0}) {
    WingSpec w{{rootLead.x, rootLead.y, rootLead.z * side}, {tipLead.x, tipLead.y, tipLead.z * side},
               rootChord, tipChord, thickness, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
    addWing(mesh, w, around, along);
  }
}

// A small dart: slim body, swept wings up and down.
MeshData dart() {
  MeshData m;
  addHull(m, -1.0, 0.8, 0.18, 0.2, 2.0, 0.7, 8, 8);
  addWingPairY(m, {-0.2, 0.1, 0.0}, {0.5, 0.75, 0.0}, 0.8, 0.3, 0.12, 8, 5);
  addCone(m, {0.75, 0.0, 0.0}, {1.0, 0.0, 0.0}, 0.09, 8);
  normaliseExtent(m, 0.55);
  return m;
}

// A bug fighter: a fat body, forward-swept wings with pods at their tips.
MeshData bug() {
  MeshData m;
  addHull(m, -0.9, 0.9, 0.32, 0.32, 2.2, 0.6, 11, 9);
  addWingPairY(m, {0.1, 0.2, 0.0}, {-0.3, 0.8, 0.0}, 0.7, 0.35, 0.14, 7, 6);
  for (double side : {1.0, -1.0}) addEllipsoid(m, {-0.3, 0.85 * side, 0.0}, {0.38, 0.11, 0.11}, 8, 8);
  addEllipsoid(m, {-0.45, 0.16, 0.0}, {0.35, 0.16, 0.18}, 7, 6);
  normaliseExtent(m, 0.6);
  return m;
}

// A manta: a wide flat body sweeping back to two tail fins.
MeshData manta() {
  MeshData m;
  addBody(
      m,
      [](double t) {
        const double x = -1.0 + 1.8 * t;
        const double span = std::pow(std::sin(kPi * std::pow(t, 0.8)), 0.8);
        return BodySection{x, 0.0, 0.9 * span, 0.22 * std::sqrt(std::sin(kPi * t)), 2.4};
      },
      24, 16);
  addEllipsoid(m, {-0.35, 0.0, 0.14}, {0.4, 0.18, 0.16}, 8, 8);
  for (double side : {1.0, -1.0}) {
    WingSpec fin{{0.3, 0.35 * side, 0.05}, {0.95, 0.55 * side, 0.45}, 0.5, 0.2, 0.14, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
    addWing(m, fin, 8, 5);
  }
  normaliseExtent(m, 0.7);
  return m;
}

// A twin-hull gunship: two hulls joined by a wing, a command pod between them.
MeshData twinHull() {
  MeshData m;
  for (double side : {1.0, -1.0}) {
    const MeshData::Mark mark = m.mark();
    addHull(m, -0.95, 0.9, 0.17, 0.2, 2.4, 0.55, 8, 8);
    m.translate(mark, {0.0, 0.42 * side, 0.0});
  }
  addWingPairY(m, {-0.3, 0.0, 0.0}, {-0.1, 0.45, 0.0}, 0.9, 0.7, 0.12, 8, 4);
  addEllipsoid(m, {-0.2, 0.0, 0.05}, {0.45, 0.16, 0.2}, 8, 8);
  for (double side : {1.0, -1.0}) addCone(m, {0.85, 0.42 * side, 0.0}, {1.05, 0.42 * side, 0.0}, 0.08, 8);
  normaliseExtent(m, 0.65);
  return m;
}

// An arrowhead with a ring about its waist.
MeshData arrowhead() {
  MeshData m;
  addHull(m, -1.0, 0.7, 0.22, 0.22, 3.0, 0.5, 8, 8);
  addWingPairY(m, {-0.3, 0.12, 0.0}, {0.55, 0.85, 0.0}, 0.75, 0.25, 0.12, 8, 5);
  addWingPairZ(m, {-0.1, 0.0, 0.12}, {0.5, 0.0, 0.5}, 0.6, 0.2, 0.12, 8, 4);
  addTorus(m, {0.3, 0.0, 0.0}, {1.0, 0.0, 0.0}, 0.42, 0.05, 11, 6);
  normaliseExtent(m, 0.65);
  return m;
}

// A heavy cruiser: a long hull, four engine pods, fins above and below.
MeshData cruiser() {
  MeshData m;
  addHull(m, -1.0, 1.0, 0.3, 0.34, 3.0, 0.45, 13, 13);
  addEllipsoid(m, {-0.5, 0.18, 0.0}, {0.35, 0.18, 0.16}, 8, 8);
  for (double y : {0.45, -0.45})
    for (double z : {0.3, -0.3}) {
      const MeshData::Mark pod = m.mark();
      addBody(
          m,
          [&](double t) {
            const double r = 0.13 * std::sqrt(std::sin(kPi * (0.1 + 0.9 * t)));
            return BodySection{0.95 - 1.1 * t, y, r, r, 2.0};
          },
          12, 8);
      m.translate(pod, {0.0, 0.0, z});
    }
  addWingPairY(m, {-0.4, 0.2, 0.0}, {0.1, 0.5, 0.0}, 1.1, 0.6, 0.1, 8, 4);
  addWingPairY(m, {0.4, 0.25, 0.0}, {0.85, 0.95, 0.0}, 0.5, 0.25, 0.14, 8, 5);
  normaliseExtent(m, 0.75);
  return m;
}

// A saucer facing the viewer: a flat disc, a dome and a rim ring.
MeshData saucer() {
  MeshData m;
  addBody(
      m,
      [](double t) {
        const double a = kPi * t;
        return BodySection{0.2 * -std::cos(a), 0.0, 0.9 * std::pow(std::sin(a), 0.7), 0.9 * std::pow(std::sin(a), 0.7), 2.0};
      },
      24, 10);
  // The disc above lies along x; turn it so that it faces the viewer (axis z).
  rotatePart(m, {}, {0.0, 1.0, 0.0}, 90.0);
  addEllipsoid(m, {0.0, 0.0, 0.15}, {0.4, 0.4, 0.25}, 11, 7);
  addTorus(m, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, 0.9, 0.08, 21, 8);
  normaliseExtent(m, 0.6);
  return m;
}

// A ring craft: a hoop about a core, held by three spokes.
MeshData ringCraft() {
  MeshData m;
  addTorus(m, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, 0.8, 0.15, 21, 7);
  addEllipsoid(m, {0.0, 0.0, 0.0}, {0.35, 0.35, 0.35}, 11, 7);
  for (int k = 0; k < 3; ++k) {
    const double a = 2.0 * kPi * k / 3.0 + kPi;
    const MeshData::Mark mark = m.mark();
    addBody(
        m,
        [](double t) {
          return BodySection{0.3 + 0.45 * t, 0.0, 0.06, 0.06, 2.0};
        },
        8, 2);
    rotatePart(m, mark, {0.0, 0.0, 1.0}, a * 180.0 / kPi);
  }
  normaliseExtent(m, 0.6);
  return m;
}

// A spinner: a body with three wings at equal angles about its length.
MeshData spinner() {
  MeshData m;
  addHull(m, -1.0, 0.8, 0.22, 0.22, 2.0, 0.6, 11, 9);
  for (int k = 0; k < 3; ++k) {
    const MeshData::Mark mark = m.mark();
    WingSpec w{{-0.3, 0.12, 0.0}, {0.4, 0.9, 0.0}, 0.8, 0.35, 0.12, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}};
    addWing(m, w, 7, 6);
    rotatePart(m, mark, {1.0, 0.0, 0.0}, 120.0 * k);
  }
  addTorus(m, {0.55, 0.0, 0.0}, {1.0, 0.0, 0.0}, 0.2, 0.05, 11, 6);
  normaliseExtent(m, 0.6);
  return m;
}

// A mine: a ball with six spikes.
MeshData spikedMine() {
  MeshData m;
  addEllipsoid(m, {0.0, 0.0, 0.0}, {0.55, 0.55, 0.55}, 9, 7);
  const Vec3 directions[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& d : directions) addCone(m, d * 0.45, d * 1.0, 0.16, 8);
  normaliseExtent(m, 0.5);
  return m;
}

// A claw: a body with two prongs reaching forward.
MeshData claw() {
  MeshData m;
  addHull(m, -0.6, 0.9, 0.3, 0.26, 2.2, 0.6, 11, 8);
  for (double side : {1.0, -1.0}) {
    // Each prong bends forward from the body's side.
    m.addSurface(
        [side](double s, double t) {
          const double a = kPi * (0.2 + 0.75 * t);
          const double r = 0.1 * std::sin(kPi * (0.15 + 0.85 * t)) + 0.005;
          const Vec3 centre{-0.1 - 0.75 * std::sin(a) * t, side * (0.25 + 0.55 * std::sin(kPi * t * 0.9)), 0.0};
          const double angle = 2.0 * kPi * s;
          return SurfacePoint{{centre.x, centre.y + r * std::cos(angle), r * 1.3 * std::sin(angle)}, t, s};
        },
        10, 14, true);
  }
  addEllipsoid(m, {-0.35, 0.0, 0.18}, {0.22, 0.12, 0.12}, 7, 6);
  normaliseExtent(m, 0.6);
  return m;
}

// A crystal: a long double cone with four fins.
MeshData crystal() {
  MeshData m;
  addBody(
      m,
      [](double t) {
        const double r = t < 0.6 ? 0.4 * t / 0.6 : 0.4 * (1.0 - t) / 0.4;
        return BodySection{-1.0 + 2.0 * t, 0.0, r, r, 1.6};
      },
      8, 10);
  for (int k = 0; k < 4; ++k) {
    const MeshData::Mark mark = m.mark();
    WingSpec w{{-0.05, 0.2, 0.0}, {0.45, 0.75, 0.0}, 0.6, 0.25, 0.1, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}};
    addWing(m, w, 8, 5);
    rotatePart(m, mark, {1.0, 0.0, 0.0}, 45.0 + 90.0 * k);
  }
  normaliseExtent(m, 0.6);
  return m;
}

// A mothership: a long armoured hull with a bridge, wings, engines and turrets.
MeshData mothership() {
  MeshData m;
  addHull(m, -1.0, 1.0, 0.28, 0.36, 3.5, 0.35, 19, 19);
  addBody(
      m,
      [](double t) {
        const double f = std::pow(std::sin(kPi * t), 0.5);
        return BodySection{0.0 + 0.7 * t, 0.28, 0.16 * f, 0.14 * f, 3.0};
      },
      16, 10);
  addWingPairY(m, {-0.3, 0.2, 0.0}, {0.4, 0.85, 0.0}, 1.0, 0.45, 0.1, 8, 8);
  addWingPairZ(m, {-0.1, 0.0, 0.3}, {0.5, -0.05, 0.8}, 0.8, 0.35, 0.1, 8, 6);
  for (double y : {0.55, -0.55}) {
    addBody(
        m,
        [&](double t) {
          const double r = 0.12 * std::sqrt(std::sin(kPi * (0.1 + 0.9 * t)));
          return BodySection{1.0 - 0.9 * t, y, r, r, 2.0};
        },
        14, 10);
    addTorus(m, {0.95, y, 0.0}, {1.0, 0.0, 0.0}, 0.13, 0.03, 9, 6);
  }
  for (double x : {-0.55, -0.2, 0.15}) {
    addEllipsoid(m, {x, -0.25, 0.0}, {0.09, 0.09, 0.09}, 7, 6);
    addBody(
        m, [&](double t) { return BodySection{x - 0.3 * t, -0.3, 0.025, 0.025, 2.0}; }, 6, 1);
  }
  normaliseExtent(m, 0.75);
  return m;
}

MeshData buildEnemyModel(int index) {
  switch (index) {
    case 0: return dart();
    case 1: return bug();
    case 2: return manta();
    case 3: return twinHull();
    case 4: return arrowhead();
    case 5: return cruiser();
    case 6: return saucer();
    case 7: return ringCraft();
    case 8: return spinner();
    case 9: return spikedMine();
    case 10: return claw();
    case 11: return crystal();
    default: return mothership();
  }
}

}  // namespace

const MeshDesc& enemyModelMesh(int index) {
  static MeshData meshes[kEnemyModelCount];
  static MeshDesc descs[kEnemyModelCount];
  static bool built[kEnemyModelCount] = {};
  if (index < 0 || index >= kEnemyModelCount) {
    static const MeshDesc none;
    return none;
  }
  if (!built[index]) {
    meshes[index] = buildEnemyModel(index);
    descs[index] = meshes[index].desc();
    built[index] = true;
  }
  return descs[index];
}
