// The game's own models: sound arrays, faces turned the right way, and the sizes the game
// logic assumes (hit boxes, pickup distances, tile spacing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "render/models/enemy_models.h"
#include "render/models/powerup_models.h"
#include "render/models/scenery_models.h"
#include "render/models/ship_models.h"

namespace {

struct V {
  double x, y, z;
};
V sub(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// For corners a, b and c, the cross product of b - a and c - a is as long as twice the triangle's
// area, and points at a viewer who sees the corners run counterclockwise. The winding checks below
// rest on that.
V crossV(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dotV(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double len(V a) { return std::sqrt(dotV(a, a)); }

// The count is the highest index in use plus one, so it needs at least one corner: max_element on
// an empty range gives a pointer that must not be read.
int vertexCount(const MeshDesc& m) {
  return *std::max_element(m.vertexIndices, m.vertexIndices + m.cornerCount) + 1;
}
int normalCount(const MeshDesc& m) {
  return *std::max_element(m.normalIndices, m.normalIndices + m.cornerCount) + 1;
}
V vertex(const MeshDesc& m, int corner) {
  const double* p = m.vertices + 3 * m.vertexIndices[corner];
  return {p[0], p[1], p[2]};
}
V normal(const MeshDesc& m, int corner) {
  const double* p = m.normals + 3 * m.normalIndices[corner];
  return {p[0], p[1], p[2]};
}

// The box starts inside out so that the first corner replaces both ends; an empty mesh keeps low
// above high. The radius is measured from the model's origin, not from the box's centre.
struct Bounds {
  V low{1e9, 1e9, 1e9}, high{-1e9, -1e9, -1e9};
  double radius = 0.0;
};
Bounds boundsOf(const MeshDesc& m) {
  Bounds b;
  for (int c = 0; c < m.cornerCount; ++c) {
    const V p = vertex(m, c);
    b.low = {std::min(b.low.x, p.x), std::min(b.low.y, p.y), std::min(b.low.z, p.z)};
    b.high = {std::max(b.high.x, p.x), std::max(b.high.y, p.y), std::max(b.high.z, p.z)};
    b.radius = std::max(b.radius, len(p));
  }
  return b;
}

// Volume enclosed by the triangles about the bounding box's centre; positive when they face out.
double signedVolume(const MeshDesc& m) {
  const Bounds b = boundsOf(m);
  const V centre{(b.low.x + b.high.x) / 2, (b.low.y + b.high.y) / 2, (b.low.z + b.high.z) / 2};
  double volume = 0.0;
  // Each term is six times the signed volume of the tetrahedron between a triangle and the centre,
  // hence the division by 6 at the end. Terms of triangles turned the other way count negative.
  // The corner count must be a multiple of 3, or c + 2 reads past the end.
  for (int c = 0; c < m.cornerCount; c += 3)
    volume += dotV(sub(vertex(m, c), centre), crossV(sub(vertex(m, c + 1), centre), sub(vertex(m, c + 2), centre)));
  return volume / 6.0;
}

struct NamedMesh {
  std::string name;
  const MeshDesc* mesh;
  bool closed;  // encloses a volume (every model but the open hills and the inward sky)
};

std::vector<NamedMesh> allMeshes() {
  std::vector<NamedMesh> all = {{"ship hull", &shipHullMesh(), true}, {"ship cockpit", &shipCockpitMesh(), true}};
  for (int i = 0; i < kEnemyModelCount; ++i) all.push_back({"enemy " + std::to_string(i), &enemyModelMesh(i), true});
  for (int i = 0; i < kPowerUpModelCount; ++i)
    all.push_back({"power-up " + std::to_string(i), &powerUpModelMesh(i), true});
  all.push_back({"terrain", &terrainTileMesh(), false});
  all.push_back({"sky", &skyDomeMesh(), false});
  return all;
}

TEST(Models, ArraysAreSoundAndFacesAgreeWithTheirNormals) {
  for (const NamedMesh& named : allMeshes()) {
    SCOPED_TRACE(named.name);
    const MeshDesc& m = *named.mesh;
    ASSERT_GT(m.cornerCount, 0);
    // The loops below step by three and read c + 1 and c + 2, so this has to stop the test before
    // they run.
    ASSERT_EQ(m.cornerCount % 3, 0);
    const int vertices = vertexCount(m), normals = normalCount(m);
    // The counts above come from the largest index alone, so a negative one would go unnoticed
    // without this pass.
    for (int c = 0; c < m.cornerCount; ++c) {
      ASSERT_GE(m.vertexIndices[c], 0);
      ASSERT_GE(m.normalIndices[c], 0);
    }
    for (int n = 0; n < normals; ++n) {
      const V d{m.normals[3 * n], m.normals[3 * n + 1], m.normals[3 * n + 2]};
      ASSERT_NEAR(len(d), 1.0, 1e-6) << "normal " << n;
    }
    for (int v = 0; v < vertices * 2; ++v) ASSERT_TRUE(std::isfinite(m.texcoords[v]));

    int degenerate = 0;
    double agreeing = 0.0, total = 0.0;
    // The limit grows with the square of the radius, as areas do, so a model's scale doesn't
    // change which triangles count as degenerate.
    const double tiny = 1e-9 * boundsOf(m).radius * boundsOf(m).radius;
    for (int c = 0; c < m.cornerCount; c += 3) {
      const V face = crossV(sub(vertex(m, c + 1), vertex(m, c)), sub(vertex(m, c + 2), vertex(m, c)));
      const double area = len(face);
      // A triangle this thin has no dependable direction, so it is counted and kept out of the
      // winding sums.
      if (area < tiny) {
        ++degenerate;
        continue;
      }
      const V n = normal(m, c), n1 = normal(m, c + 1), n2 = normal(m, c + 2);
      // The sum is left undivided because only the sign of its dot product with the face is used.
      const V mean{n.x + n1.x + n2.x, n.y + n1.y + n2.y, n.z + n1.z + n2.z};
      total += area;
      if (dotV(face, mean) > 0.0) agreeing += area;
    }
    // Integer division allows one degenerate triangle per full hundred: a mesh of 99 triangles may
    // have none, one of 250 may have two.
    EXPECT_LE(degenerate, m.cornerCount / 3 / 100) << "degenerate triangles";
    // The share is weighted by area, so a few slivers wound against their normals pass but a large
    // face does not. Both sums hold doubled areas, which cancel in the ratio.
    EXPECT_GT(agreeing / total, 0.97) << "windings against the normals";
    if (named.closed) {
      EXPECT_GT(signedVolume(m), 0.0) << "faces turned inward";
    }
  }
}

TEST(Models, ShipFitsItsHitBoxes) {
  const Bounds hull = boundsOf(shipHullMesh());
  EXPECT_NEAR(hull.low.x, -4.0, 0.05);
  EXPECT_NEAR(hull.high.x, 2.5, 0.05);
  EXPECT_GE(hull.low.y, -0.6);
  EXPECT_LE(hull.high.y, 1.05);
  // The larger reach to either side in z is what is limited, so the hull need not be symmetric to
  // pass.
  EXPECT_LE(std::max(-hull.low.z, hull.high.z), 2.05);
  // The canopy sits on the fuselage, inside the hull's length.
  const Bounds cockpit = boundsOf(shipCockpitMesh());
  EXPECT_GT(cockpit.low.x, hull.low.x);
  EXPECT_LT(cockpit.high.x, hull.high.x);
  EXPECT_GT(cockpit.high.y, 0.3);
}

// The extent is the farthest reach from the origin in x or y, not the full width. The corner count
// stands in for the shape further down, so two different models with equal counts would fail.
TEST(Models, EnemiesAreHalfAUnitToThreeQuartersAtSizeOne) {
  for (int i = 0; i < kEnemyModelCount; ++i) {
    SCOPED_TRACE(i);
    const Bounds b = boundsOf(enemyModelMesh(i));
    const double extent = std::max({-b.low.x, b.high.x, -b.low.y, b.high.y});
    EXPECT_GE(extent, 0.5 - 1e-9);
    EXPECT_LE(extent, 0.75 + 1e-9);
    EXPECT_LE(std::max(-b.low.z, b.high.z), 0.76);
  }
  // Every model is its own shape.
  for (int i = 0; i < kEnemyModelCount; ++i)
    for (int j = i + 1; j < kEnemyModelCount; ++j) EXPECT_NE(enemyModelMesh(i).cornerCount, enemyModelMesh(j).cornerCount);
  // An index one past the last model must give an empty mesh; the power-up test asks the same of
  // -1.
  EXPECT_EQ(enemyModelMesh(kEnemyModelCount).cornerCount, 0);
}

TEST(Models, PowerUpsAreAboutUnitRadius) {
  for (int i = 0; i < kPowerUpModelCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(boundsOf(powerUpModelMesh(i)).radius, 1.0, 1e-6);
  }
  EXPECT_EQ(powerUpModelMesh(-1).cornerCount, 0);
}

TEST(Models, HillsTileSpansItsSpacingAndRepeatsSeamlessly) {
  const MeshDesc& m = terrainTileMesh();
  const Bounds b = boundsOf(m);
  EXPECT_DOUBLE_EQ(b.low.x, 0.0);
  EXPECT_DOUBLE_EQ(b.high.x, kTerrainTileSize);
  EXPECT_DOUBLE_EQ(b.low.z, 0.0);
  EXPECT_DOUBLE_EQ(b.high.z, kTerrainTileSize);
  // Together these four lines want the lowest and highest points within 0.3 of the constants but
  // not beyond them, apart from rounding.
  EXPECT_NEAR(b.low.y, kTerrainLowest, 0.3);
  EXPECT_NEAR(b.high.y, kTerrainHighest, 0.3);
  EXPECT_GE(b.low.y, kTerrainLowest - 1e-9);
  EXPECT_LE(b.high.y, kTerrainHighest + 1e-9);
  EXPECT_NEAR(kTerrainTileSize * kTerrainScale, 298.3214, 1e-3);
  // Each grid cell is two triangles, so six corners. The limit of 5000 triangles below therefore
  // allows at most 50 cells a side.
  EXPECT_EQ(m.cornerCount, kTerrainCells * kTerrainCells * 6);
  EXPECT_LE(m.cornerCount / 3, 5000) << "light enough for the software renderer";

  // Opposite edges carry the same heights, normals and whole texture repeats.
  const int n = kTerrainCells, row = n + 1;
  // Vertices lie row by row with one more per row than there are cells: with n = 4 a row holds 5,
  // and at(4, 1) is 9.
  auto at = [&](int i, int j) { return j * row + i; };
  for (int k = 0; k <= n; ++k) {
    for (const auto& pair : {std::pair{at(0, k), at(n, k)}, std::pair{at(k, 0), at(k, n)}}) {
      EXPECT_NEAR(m.vertices[3 * pair.first + 1], m.vertices[3 * pair.second + 1], 1e-9);
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(m.normals[3 * pair.first + axis], m.normals[3 * pair.second + axis], 1e-9);
    }
    // The remainder must be zero for the texture to meet itself at the next tile: 3.0 passes, 3.5
    // leaves 0.5 and fails.
    EXPECT_DOUBLE_EQ(std::fmod(m.texcoords[2 * at(n, k)], 1.0), 0.0);
    EXPECT_DOUBLE_EQ(std::fmod(m.texcoords[2 * at(k, n) + 1], 1.0), 0.0);
  }
  // The hills face up.
  for (int c = 0; c < m.cornerCount; c += 3) {
    const V face = crossV(sub(vertex(m, c + 1), vertex(m, c)), sub(vertex(m, c + 2), vertex(m, c)));
    ASSERT_GT(face.y, 0.0);
  }
}

TEST(Models, SkyDomeSurroundsTheEyeFacingInward) {
  const MeshDesc& m = skyDomeMesh();
  const Bounds b = boundsOf(m);
  EXPECT_NEAR(b.radius, kSkyRadius, 1e-9);
  EXPECT_NEAR(b.low.y, kSkyLowest, 1e-9);
  EXPECT_NEAR(b.high.y, kSkyRadius, 1e-9);
  for (int c = 0; c < m.cornerCount; c += 3) {
    const V face = crossV(sub(vertex(m, c + 1), vertex(m, c)), sub(vertex(m, c + 2), vertex(m, c)));
    // The eye is at the origin, so a corner's position is also the direction outward, and a
    // negative product means the face looks back at the eye. One corner is enough, since the
    // product is the same for all points of the triangle's plane.
    ASSERT_LT(dotV(face, vertex(m, c)), 0.0) << "triangle " << c / 3;
    ASSERT_LT(dotV(normal(m, c), vertex(m, c)), 0.0);
  }
}

}  // namespace
