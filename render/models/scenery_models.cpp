#include "render/models/scenery_models.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "render/models/mesh_builder.h"

// Texture layout: the hills texture repeats kHillsRepeats times across a tile in u (x) and
// v (z), so neighbouring tiles meet seamlessly; the sky takes u around the dome (twice) and
// v from 0 at the horizon and below to 1 at the zenith.

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kHillsRepeats = 8;
constexpr int kSkyAround = 32, kSkyRows = 9;

// Waves whose whole numbers of periods fit the tile, so the hills repeat with it.
struct Wave {
  int alongX, alongZ;
  double amplitude, phase;
};
constexpr Wave kWaves[] = {{1, 0, 1.0, 0.4},   {0, 1, 0.9, 1.3},   {1, 1, 0.7, 2.1},  {2, -1, 0.55, 0.2},
                           {-1, 2, 0.5, 4.0},  {3, 1, 0.3, 1.7},   {1, -3, 0.28, 5.1}, {4, 3, 0.14, 2.6},
                           {-3, 5, 0.12, 0.9}, {6, -2, 0.07, 3.3}, {5, 6, 0.05, 1.1}};

double rawHeight(double x, double z) {
  double h = 0.0;
  for (const Wave& w : kWaves)
    h += w.amplitude * std::sin(2.0 * kPi * (w.alongX * x + w.alongZ * z) / kTerrainTileSize + w.phase);
  // Sharpen the crests into hills over broad valleys.
  return h + 0.25 * h * h;
}

// The raw range, found once over a fine sampling of the tile.
struct Range {
  double low, high;
};
const Range& rawRange() {
  static const Range range = [] {
    Range r{1e9, -1e9};
    constexpr int kSamples = 256;
    for (int i = 0; i < kSamples; ++i)
      for (int j = 0; j < kSamples; ++j) {
        const double h = rawHeight(kTerrainTileSize * i / kSamples, kTerrainTileSize * j / kSamples);
        r.low = std::min(r.low, h), r.high = std::max(r.high, h);
      }
    return r;
  }();
  return range;
}

MeshData buildTerrain() {
  MeshData mesh;
  const int n = kTerrainCells;
  const double step = kTerrainTileSize / n;
  // One vertex and one normal per grid point; the last row and column repeat the first.
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const double x = i * step, z = j * step;
      const double h = terrainHeight(x, z);
      const double dx = (terrainHeight(x + step, z) - terrainHeight(x - step, z)) / (2.0 * step);
      const double dz = (terrainHeight(x, z + step) - terrainHeight(x, z - step)) / (2.0 * step);
      mesh.addVertex({x, h, z}, static_cast<double>(kHillsRepeats) * i / n, static_cast<double>(kHillsRepeats) * j / n);
      mesh.addNormal({-dx, 1.0, -dz});
    }
  auto id = [n](int i, int j) { return static_cast<int32_t>(j * (n + 1) + i); };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Upward-facing: counter-clockwise seen from above.
      const int32_t a = id(i, j), b = id(i, j + 1), c = id(i + 1, j), d = id(i + 1, j + 1);
      mesh.addTriangle(a, b, c, a, b, c);
      mesh.addTriangle(c, b, d, c, b, d);
    }
  return mesh;
}

MeshData buildSky() {
  MeshData mesh;
  const double lowest = std::asin(kSkyLowest / kSkyRadius);
  mesh.addSurface(
      [lowest](double s, double t) {
        const double elevation = lowest + (kPi / 2.0 - lowest) * t;
        const double azimuth = -2.0 * kPi * s;
        const Vec3 p{kSkyRadius * std::cos(elevation) * std::cos(azimuth), kSkyRadius * std::sin(elevation),
                     kSkyRadius * std::cos(elevation) * std::sin(azimuth)};
        // Kept off the texture's very edge, where filtering would wrap round to the zenith.
        return SurfacePoint{p, 2.0 * s, std::max(0.01, elevation / (kPi / 2.0))};
      },
      kSkyAround, kSkyRows, true);
  // The surface faces out; the dome is seen from inside, so turn every triangle and normal round.
  for (size_t c = 0; c < mesh.vertexIndices.size(); c += 3) {
    std::swap(mesh.vertexIndices[c + 1], mesh.vertexIndices[c + 2]);
    std::swap(mesh.normalIndices[c + 1], mesh.normalIndices[c + 2]);
  }
  for (double& value : mesh.normals) value = -value;
  return mesh;
}

}  // namespace

double terrainHeight(double x, double z) {
  const Range& r = rawRange();
  return kTerrainLowest + (rawHeight(x, z) - r.low) / (r.high - r.low) * (kTerrainHighest - kTerrainLowest);
}

const MeshDesc& terrainTileMesh() {
  static const MeshData mesh = buildTerrain();
  static const MeshDesc desc = mesh.desc();
  return desc;
}

const MeshDesc& skyDomeMesh() {
  static const MeshData mesh = buildSky();
  static const MeshDesc desc = mesh.desc();
  return desc;
}
