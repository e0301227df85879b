/*
 * Each add function describes its part as a mapping from (s, t) to a position and texture
 * coordinates and hands it to MeshData::addSurface with the step counts, so parts accumulate in
 * one mesh. A part can be moved or turned afterwards through a mark taken before it was added. The
 * two normalising functions measure the vertices present at that moment, so they belong after the
 * last part.
 */
#include "render/models/shapes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// The superellipse's signed power, so squareness 2 is a circle.
double shaped(double c, double squareness) {
  // The sign is taken off before pow and put back after, since a negative base with a fractional
  // exponent gives NaN. Squareness 2.6 turns 0.5 into about 0.587, nearer the enclosing box.
  return (c < 0.0 ? -1.0 : 1.0) * std::pow(std::fabs(c), 2.0 / squareness);
}

// Two unit vectors at right angles to axis.
void frameFor(Vec3 axis, Vec3& first, Vec3& second) {
  const Vec3 a = normalised(axis);
  // An axis close to x would make its cross product with x nearly vanish, so y helps there
  // instead.
  const Vec3 helper = std::fabs(a.x) < 0.9 ? Vec3{1.0, 0.0, 0.0} : Vec3{0.0, 1.0, 0.0};
  first = normalised(cross(a, helper));
  second = cross(a, first);
}

Vec3 rotated(Vec3 p, Vec3 axis, double radians) {
  // Rodrigues' rotation formula: the part of p along k stays and the rest turns, counter-clockwise
  // seen from the tip of k.
  const Vec3 k = normalised(axis);
  const double c = std::cos(radians), s = std::sin(radians);
  return p * c + cross(k, p) * s + k * (dot(k, p) * (1.0 - c));
}

}  // namespace

void addBody(MeshData& mesh, const std::function<BodySection(double t)>& section, int around, int along, UvRect uv) {
  mesh.addSurface(
      [&](double s, double t) {
        const BodySection b = section(t);
        const double angle = 2.0 * kPi * s - kPi / 2.0;  // s 0 underneath, 0.5 on top
        const Vec3 p{b.x, b.yCentre + b.halfHeight * shaped(std::sin(angle), b.squareness),
                     b.halfWidth * shaped(std::cos(angle), b.squareness)};
        return SurfacePoint{p, lerp(uv.u0, uv.u1, t), lerp(uv.v0, uv.v1, s)};
      },
      around, along, true);
}

void addEllipsoid(MeshData& mesh, Vec3 centre, Vec3 radii, int around, int along, UvRect uv) {
  const MeshData::Mark mark = mesh.mark();
  addBody(
      mesh,
      [&](double t) {
        // Equal steps in angle rather than in x give the rounded ends more rows. At t 0.5 the
        // section lies at x 0 with the full y and z radii.
        const double a = kPi * t;
        return BodySection{-std::cos(a) * radii.x, 0.0, std::sin(a) * radii.y, std::sin(a) * radii.z, 2.0};
      },
      around, along, uv);
  mesh.translate(mark, centre);
}

void addWing(MeshData& mesh, const WingSpec& w, int around, int along, UvRect uv) {
  const Vec3 chord = normalised(w.chordDirection), thick = normalised(w.thicknessDirection);
  mesh.addSurface(
      [&](double s, double t) {
        // The planform rounds off into the tip.
        const double round = std::sqrt(std::max(0.0, 1.0 - std::pow(t, 6.0)));
        // At t 1 round is 0, so the section shrinks onto tipLead and closes the wing; at t 0.9 the
        // chord still keeps 0.68 of its length.
        const double length = lerp(w.rootChord, w.tipChord, t) * round;
        const Vec3 lead = w.rootLead + (w.tipLead - w.rootLead) * t;
        const double angle = 2.0 * kPi * s;
        // s runs along one face to the trailing edge at 0.5 and back along the other, so both
        // faces share the same u.
        const double along_chord = 0.5 - 0.5 * std::cos(angle);  // 0 leading edge, 1 trailing edge
        // Thicker towards the leading edge, thin at the trailing edge.
        const double half = 0.5 * w.thickness * length * std::sin(angle) * (1.2 - 0.8 * along_chord);
        const Vec3 p = lead + chord * (length * along_chord) + thick * half;
        return SurfacePoint{p, lerp(uv.u0, uv.u1, along_chord), lerp(uv.v0, uv.v1, t)};
      },
      around, along, true);
}

void addTorus(MeshData& mesh, Vec3 centre, Vec3 axis, double ringRadius, double tubeRadius, int around, int along,
              UvRect uv) {
  Vec3 e1, e2;
  frameFor(axis, e1, e2);
  const Vec3 a = normalised(axis);
  mesh.addSurface(
      [&](double s, double t) {
        const double ring = 2.0 * kPi * s, tube = 2.0 * kPi * t;
        const Vec3 out = e1 * std::cos(ring) + e2 * std::sin(ring);
        const Vec3 p = centre + out * (ringRadius + tubeRadius * std::cos(tube)) + a * (tubeRadius * std::sin(tube));
        return SurfacePoint{p, lerp(uv.u0, uv.u1, s), lerp(uv.v0, uv.v1, t)};
      },
      around, along, true);
}

void addCone(MeshData& mesh, Vec3 base, Vec3 tip, double radius, int around, UvRect uv) {
  Vec3 e1, e2;
  frameFor(tip - base, e1, e2);
  mesh.addSurface(
      [&](double s, double t) {
        const double angle = 2.0 * kPi * s;
        // Rows: the base's centre, its rim, the side's rim (the same ring, for a sharp edge), the tip.
        const int row = static_cast<int>(std::lround(t * 3.0));
        const double r = row == 0 || row == 3 ? 0.0 : radius;
        const Vec3 along = row == 3 ? tip : base;
        const Vec3 p = along + (e1 * std::cos(angle) + e2 * std::sin(angle)) * r;
        return SurfacePoint{p, lerp(uv.u0, uv.u1, s), lerp(uv.v0, uv.v1, t)};
      },
      around, 3, true);
}

void rotatePart(MeshData& mesh, MeshData::Mark from, Vec3 axis, double degrees) {
  const double radians = degrees * kPi / 180.0;
  mesh.transform(from, [&](Vec3 p) { return rotated(p, axis, radians); },
                 [&](Vec3 n) { return rotated(n, axis, radians); });
}

void normaliseExtent(MeshData& mesh, double extent) {
  // Vertices are flat x, y, z triples; z is scaled with the rest but not measured. With a largest
  // |x| of 4 and extent 1, f is 0.25.
  double largest = 0.0;
  for (size_t k = 0; k < mesh.vertices.size(); k += 3)
    largest = std::max({largest, std::fabs(mesh.vertices[k]), std::fabs(mesh.vertices[k + 1])});
  // An empty mesh, or one with no extent in x and y, stays as it is, which avoids dividing by
  // zero.
  if (largest <= 0.0) return;
  const double f = extent / largest;
  mesh.scale({}, {f, f, f});
}

void normaliseRadius(MeshData& mesh, double radius) {
  double largest = 0.0;
  for (size_t k = 0; k < mesh.vertices.size(); k += 3)
    largest = std::max(largest, length({mesh.vertices[k], mesh.vertices[k + 1], mesh.vertices[k + 2]}));
  if (largest <= 0.0) return;
  const double f = radius / largest;
  mesh.scale({}, {f, f, f});
}
