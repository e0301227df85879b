/*
 * Collects points, normals and triangles into flat arrays that a MeshDesc can point at. Positions
 * and normals have separate index lists, and a point's texture coordinate shares its position's
 * index. The shape builders compute points and normals, append them through addVertex and
 * addNormal, and hand the returned indices to addTriangle. Moving, scaling and mirroring work on
 * what was appended since a mark, so a part must be finished before the next one begins. Call
 * desc() last, because its pointers lead into the growing arrays.
 */
#include "render/models/mesh_builder.h"

#include <cmath>

Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(Vec3 a) { return std::sqrt(dot(a, a)); }
// A zero vector has no direction, so it becomes +y; callers therefore get a unit vector even from
// a normal sum that cancels out.
Vec3 normalised(Vec3 a) {
  const double l = length(a);
  return l > 0.0 ? a * (1.0 / l) : Vec3{0.0, 1.0, 0.0};
}

namespace {

// Below this a triangle counts as having no area (model units squared).
constexpr double kMinDoubleArea = 1e-7;

}  // namespace

Vec3 MeshData::vertex(int32_t index) const {
  const size_t at = static_cast<size_t>(index) * 3;
  return {vertices[at], vertices[at + 1], vertices[at + 2]};
}

// Returns the new point's index, the count after the insert minus one: the first point gives 3 / 3
// - 1 = 0. Positions take three numbers and texture coordinates two, so both arrays must grow
// together here.
int32_t MeshData::addVertex(Vec3 position, double u, double v) {
  vertices.insert(vertices.end(), {position.x, position.y, position.z});
  texcoords.insert(texcoords.end(), {u, v});
  return static_cast<int32_t>(vertices.size() / 3 - 1);
}

int32_t MeshData::addNormal(Vec3 normal) {
  const Vec3 n = normalised(normal);
  normals.insert(normals.end(), {n.x, n.y, n.z});
  return static_cast<int32_t>(normals.size() / 3 - 1);
}

void MeshData::addTriangle(int32_t v0, int32_t v1, int32_t v2, int32_t n0, int32_t n1, int32_t n2) {
  const Vec3 a = vertex(v0), b = vertex(v1), c = vertex(v2);
  // The cross product's length is twice the triangle's area. A dropped triangle leaves its points
  // and normals in place, so indices already handed out stay valid.
  if (length(cross(b - a, c - a)) < kMinDoubleArea) return;
  vertexIndices.insert(vertexIndices.end(), {v0, v1, v2});
  normalIndices.insert(normalIndices.end(), {n0, n1, n2});
}

// Samples the grid, decides the winding, sums the normals and only then appends to the mesh. Both
// around and along must be at least 1, since they divide the parameters. With around 8 and along
// 28 there are 9 x 29 = 261 points; the last column is kept even on a closed surface, so the seam
// can hold two different texture coordinates.
void MeshData::addSurface(const SurfaceFunction& surface, int around, int along, bool closedAround) {
  const int columns = around + 1, rows = along + 1;
  std::vector<SurfacePoint> points(static_cast<size_t>(columns * rows));
  auto at = [columns](int i, int j) { return static_cast<size_t>(j * columns + i); };
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i)
      points[at(i, j)] = surface(static_cast<double>(i) / around, static_cast<double>(j) / along);

  // Outward: the triangles as first wound must enclose a positive volume about the centre.
  Vec3 centre;
  for (const SurfacePoint& p : points) centre = centre + p.position;
  centre = centre * (1.0 / static_cast<double>(points.size()));
  double volume = 0.0;
  for (int j = 0; j < along; ++j)
    for (int i = 0; i < around; ++i) {
      const Vec3 a = points[at(i, j)].position - centre, b = points[at(i + 1, j)].position - centre;
      const Vec3 c = points[at(i + 1, j + 1)].position - centre, d = points[at(i, j + 1)].position - centre;
      // Each grid cell is split into triangles a, b, c and a, c, d. Each triple product is six
      // times the signed volume of the tetrahedron to the centre; only the sign of the sum
      // matters, so the factor is left in.
      volume += dot(a, cross(b, c)) + dot(a, cross(c, d));
    }
  const bool flipWinding = volume < 0.0;

  // Area-weighted face normals summed per point; the seam and the poles share theirs.
  std::vector<Vec3> sums(points.size());
  // The cross product is left unnormalised, which is what weights each face by its area. Flipping
  // it here keeps the normals in step with the corner swap made when the triangles are added.
  auto face = [&](int i0, int j0, int i1, int j1, int i2, int j2) {
    const Vec3 a = points[at(i0, j0)].position, b = points[at(i1, j1)].position, c = points[at(i2, j2)].position;
    Vec3 n = cross(b - a, c - a);
    if (flipWinding) n = n * -1.0;
    sums[at(i0, j0)] = sums[at(i0, j0)] + n;
    sums[at(i1, j1)] = sums[at(i1, j1)] + n;
    sums[at(i2, j2)] = sums[at(i2, j2)] + n;
  };
  for (int j = 0; j < along; ++j)
    for (int i = 0; i < around; ++i) {
      face(i, j, i + 1, j, i + 1, j + 1);
      face(i, j, i + 1, j + 1, i, j + 1);
    }
  if (closedAround)
    for (int j = 0; j < rows; ++j) {
      const Vec3 seam = sums[at(0, j)] + sums[at(around, j)];
      sums[at(0, j)] = sums[at(around, j)] = seam;
    }
  // On a pole row each point touches different faces, so without a shared total the shading would
  // break into wedges at the tip. The cells there also have a triangle with no area, which
  // addTriangle drops.
  for (int j = 0; j < rows; ++j) {
    bool pole = true;
    for (int i = 1; i < columns && pole; ++i)
      pole = length(points[at(i, j)].position - points[at(0, j)].position) < 1e-9;
    if (!pole) continue;
    Vec3 total;
    for (int i = 0; i < columns; ++i) total = total + sums[at(i, j)];
    for (int i = 0; i < columns; ++i) sums[at(i, j)] = total;
  }

  std::vector<int32_t> vertexIds(points.size()), normalIds(points.size());
  for (size_t k = 0; k < points.size(); ++k) {
    vertexIds[k] = addVertex(points[k].position, points[k].u, points[k].v);
    normalIds[k] = addNormal(sums[k]);
  }
  auto triangle = [&](size_t a, size_t b, size_t c) {
    if (flipWinding) std::swap(b, c);
    addTriangle(vertexIds[a], vertexIds[b], vertexIds[c], normalIds[a], normalIds[b], normalIds[c]);
  };
  for (int j = 0; j < along; ++j)
    for (int i = 0; i < around; ++i) {
      triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
}

// Summing the fan's cross products gives the whole polygon's normal, even if the first three
// points lie on one line. Five points make three triangles: 0 1 2, 0 2 3 and 0 3 4. Fewer than
// three points add nothing.
void MeshData::addFlatPolygon(const std::vector<SurfacePoint>& points) {
  if (points.size() < 3) return;
  Vec3 n;
  for (size_t k = 1; k + 1 < points.size(); ++k)
    n = n + cross(points[k].position - points[0].position, points[k + 1].position - points[0].position);
  const int32_t normal = addNormal(n);
  std::vector<int32_t> ids;
  for (const SurfacePoint& p : points) ids.push_back(addVertex(p.position, p.u, p.v));
  for (size_t k = 1; k + 1 < ids.size(); ++k) addTriangle(ids[0], ids[k], ids[k + 1], normal, normal, normal);
}

void MeshData::addFlatQuad(const SurfacePoint& a, const SurfacePoint& b, const SurfacePoint& c, const SurfacePoint& d) {
  addFlatPolygon({a, b, c, d});
}

void MeshData::addPrism(const std::vector<Vec3>& outline, double halfDepth) {
  const size_t count = outline.size();
  if (count < 3) return;
  double minX = outline[0].x, maxX = minX, minY = outline[0].y, maxY = minY;
  Vec3 centre;
  for (const Vec3& p : outline) {
    minX = std::fmin(minX, p.x), maxX = std::fmax(maxX, p.x);
    minY = std::fmin(minY, p.y), maxY = std::fmax(maxY, p.y);
    centre = centre + p;
  }
  centre = centre * (1.0 / static_cast<double>(count));
  // An outline with no extent along an axis uses a span of 1, which avoids a division by zero.
  const double spanX = maxX - minX > 0.0 ? maxX - minX : 1.0, spanY = maxY - minY > 0.0 ? maxY - minY : 1.0;
  auto planar = [&](Vec3 p, double z) {
    return SurfacePoint{{p.x, p.y, z}, (p.x - minX) / spanX, (p.y - minY) / spanY};
  };
  // Front and back: fans from the centre, so star outlines work too.
  for (int side = 0; side < 2; ++side) {
    const double z = side == 0 ? halfDepth : -halfDepth;
    const int32_t normal = addNormal({0.0, 0.0, side == 0 ? 1.0 : -1.0});
    const SurfacePoint c = planar(centre, z);
    const int32_t middle = addVertex(c.position, c.u, c.v);
    std::vector<int32_t> rim;
    for (const Vec3& p : outline) {
      const SurfacePoint q = planar(p, z);
      rim.push_back(addVertex(q.position, q.u, q.v));
    }
    for (size_t k = 0; k < count; ++k) {
      const int32_t a = rim[k], b = rim[(k + 1) % count];
      // Seen from behind, a counter-clockwise outline runs clockwise, so the back fan swaps its
      // two rim corners to face -z.
      if (side == 0)
        addTriangle(middle, a, b, normal, normal, normal);
      else
        addTriangle(middle, b, a, normal, normal, normal);
    }
  }
  double perimeter = 0.0;
  for (size_t k = 0; k < count; ++k) perimeter += length(outline[(k + 1) % count] - outline[k]);
  double run = 0.0;
  for (size_t k = 0; k < count; ++k) {
    const Vec3 a = outline[k], b = outline[(k + 1) % count];
    // Texture u follows the distance walked, not the corner number. On a square of side 2 the
    // perimeter is 8, so the second side runs from 0.25 to 0.5.
    const double u0 = run / perimeter, u1 = (run + length(b - a)) / perimeter;
    run += length(b - a);
    addFlatQuad({{a.x, a.y, -halfDepth}, u0, 0.0}, {{b.x, b.y, -halfDepth}, u1, 0.0},
                {{b.x, b.y, halfDepth}, u1, 1.0}, {{a.x, a.y, halfDepth}, u0, 1.0});
  }
}

// Directions get their own function because normals must not be moved by an offset. The result is
// normalised again, so that function may return any length. Indices and texture coordinates stay
// as they are.
void MeshData::transform(Mark from, const std::function<Vec3(Vec3)>& point,
                         const std::function<Vec3(Vec3)>& direction) {
  for (size_t k = from.vertex * 3; k < vertices.size(); k += 3) {
    const Vec3 p = point({vertices[k], vertices[k + 1], vertices[k + 2]});
    vertices[k] = p.x, vertices[k + 1] = p.y, vertices[k + 2] = p.z;
  }
  for (size_t k = from.normal * 3; k < normals.size(); k += 3) {
    const Vec3 n = normalised(direction({normals[k], normals[k + 1], normals[k + 2]}));
    normals[k] = n.x, normals[k + 1] = n.y, normals[k + 2] = n.z;
  }
}

void MeshData::translate(Mark from, Vec3 offset) {
  transform(from, [offset](Vec3 p) { return p + offset; }, [](Vec3 n) { return n; });
}

// Every factor must be non-zero, as the normals divide by it. With factors 2, 1, 1 the normal
// direction (1, 1, 0) becomes (0.5, 1, 0), which transform brings back to unit length.
void MeshData::scale(Mark from, Vec3 f) {
  // Normals of a scaled surface scale by the inverse factors.
  transform(
      from, [f](Vec3 p) { return Vec3{p.x * f.x, p.y * f.y, p.z * f.z}; },
      [f](Vec3 n) { return Vec3{n.x / f.x, n.y / f.y, n.z / f.z}; });
}

void MeshData::mirrorCopy(Mark from, int axis) {
  const size_t firstVertex = from.vertex, lastVertex = vertices.size() / 3;
  const size_t firstNormal = from.normal, lastNormal = normals.size() / 3;
  // Walks back a triangle at a time, testing only its first corner. This relies on the part's
  // triangles being the last ones added and using only the part's own points.
  const size_t firstCorner = [&] {
    // Corners that use the part's vertices are the part's triangles.
    size_t c = vertexIndices.size();
    while (c >= 3 && static_cast<size_t>(vertexIndices[c - 3]) >= firstVertex) c -= 3;
    return c;
  }();
  const size_t lastCorner = vertexIndices.size();
  // The end counts were taken before copying, so the loops don't chase the points they append. If
  // the part holds points 10 to 13, the shift is 4 and the copy of point 12 is 16.
  const int32_t vertexShift = static_cast<int32_t>(lastVertex - firstVertex);
  const int32_t normalShift = static_cast<int32_t>(lastNormal - firstNormal);
  for (size_t v = firstVertex; v < lastVertex; ++v) {
    Vec3 p = vertex(static_cast<int32_t>(v));
    (axis == 0 ? p.x : axis == 1 ? p.y : p.z) *= -1.0;
    addVertex(p, texcoords[v * 2], texcoords[v * 2 + 1]);
  }
  for (size_t n = firstNormal; n < lastNormal; ++n) {
    Vec3 d{normals[n * 3], normals[n * 3 + 1], normals[n * 3 + 2]};
    (axis == 0 ? d.x : axis == 1 ? d.y : d.z) *= -1.0;
    addNormal(d);
  }
  for (size_t c = firstCorner; c < lastCorner; c += 3) {
    // A mirror turns the winding over: swap two corners.
    const int32_t v0 = vertexIndices[c] + vertexShift, v1 = vertexIndices[c + 1] + vertexShift,
                  v2 = vertexIndices[c + 2] + vertexShift;
    const int32_t n0 = normalIndices[c] + normalShift, n1 = normalIndices[c + 1] + normalShift,
                  n2 = normalIndices[c + 2] + normalShift;
    vertexIndices.insert(vertexIndices.end(), {v0, v2, v1});
    normalIndices.insert(normalIndices.end(), {n0, n2, n1});
  }
}

// The pointers are borrowed: this object must outlive the result, and adding more to the mesh may
// move the arrays and leave an earlier result dangling.
MeshDesc MeshData::desc() const {
  return {vertices.data(), vertexIndices.data(), normals.data(), normalIndices.data(), texcoords.data(),
          cornerCount()};
}
