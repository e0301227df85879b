// Building indexed triangle meshes in code: the game's models are made of
// parametric surfaces (bodies of revolution, lofts, tori) and flat facets,
// collected into the arrays a MeshDesc points at.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "render/meshes.h"

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 cross(Vec3 a, Vec3 b);
double dot(Vec3 a, Vec3 b);
double length(Vec3 a);
Vec3 normalised(Vec3 a);

// A point of a parametric surface: its position and its texture coordinate.
struct SurfacePoint {
  Vec3 position;
  double u = 0.0, v = 0.0;
};

// Parameters s (around, 0..1) and t (along, 0..1) to a surface point.
using SurfaceFunction = std::function<SurfacePoint(double s, double t)>;

// The arrays of one mesh, owned here and pointed at by desc().
class MeshData {
 public:
  int32_t addVertex(Vec3 position, double u, double v);
  int32_t addNormal(Vec3 normal);
  // One triangle, counter-clockwise seen from outside. Triangles of no area are dropped.
  void addTriangle(int32_t v0, int32_t v1, int32_t v2, int32_t n0, int32_t n1, int32_t n2);

  // A grid surface of (around + 1) x (along + 1) points with smooth normals.
  // closedAround: the first and last column meet (their normals are shared).
  // Rows whose points all coincide (poles) get one averaged normal. The winding is chosen so
  // that the surface encloses a positive volume (faces outward).
  void addSurface(const SurfaceFunction& surface, int around, int along, bool closedAround);
  // A flat convex polygon (counter-clockwise seen from outside), fanned from its first point.
  void addFlatPolygon(const std::vector<SurfacePoint>& points);
  // A flat quad a, b, c, d counter-clockwise seen from outside.
  void addFlatQuad(const SurfacePoint& a, const SurfacePoint& b, const SurfacePoint& c, const SurfacePoint& d);
  // A prism of an outline in the x-y plane (counter-clockwise, star-shaped about its centroid)
  // between z = -halfDepth and +halfDepth: flat front, back and sides; the texture is planar
  // over the front and back from the outline's bounds, the sides run u along the outline.
  void addPrism(const std::vector<Vec3>& outline, double halfDepth);

  // Moves, scales or turns every vertex and normal added since a mark.
  struct Mark {
    size_t vertex = 0, normal = 0;
  };
  Mark mark() const { return {vertices.size() / 3, normals.size() / 3}; }
  void transform(Mark from, const std::function<Vec3(Vec3)>& point, const std::function<Vec3(Vec3)>& direction);
  void translate(Mark from, Vec3 offset);
  void scale(Mark from, Vec3 factors);
  // Adds a mirror copy of the part since `from` across the plane where axis (0 x, 1 y, 2 z) is 0,
  // with its windings turned so that it still faces outward.
  void mirrorCopy(Mark from, int axis);

  int32_t cornerCount() const { return static_cast<int32_t>(vertexIndices.size()); }
  MeshDesc desc() const;

  std::vector<double> vertices;
  std::vector<double> normals;
  std::vector<double> texcoords;
  std::vector<int32_t> vertexIndices;
  std::vector<int32_t> normalIndices;

 private:
  Vec3 vertex(int32_t index) const;
};
