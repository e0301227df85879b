/*
 * Low-polygon models are described here as lists of corners, turned into groups of textured,
 * outward-facing polygons and drawn in OpenGL's immediate mode. Each make function opens a group
 * on a ModelMaker, adds faces or whole hexahedra to it, and takes the finished model, which is
 * built once and kept. ModelMaker settles winding, normals and texture coordinates, so the corner
 * tables need only run around each face in either direction. The draw functions can be called
 * directly or handed to compileSimpleModel to be recorded in a display list.
 */
#include "render/simple_models.h"

#include <epoxy/gl.h>

#include <cmath>
#include <initializer_list>

#include "render/textures.h"

int32_t models = 1;

namespace {

struct P {
  float x, y, z;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P crossP(P a, P b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dotP(P a, P b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The bounds the texture coordinates are spread over.
struct Bounds {
  P low, high;
};

// Builds the faces of one model: each face is turned to face away from an
// inside point, and textured by a planar projection along its main axis.
class ModelMaker {
 public:
  explicit ModelMaker(Bounds bounds) : bounds_(bounds) {}

  // Must come before the first face, which goes into the newest group. Every face that follows
  // needs exactly cornersPerFace corners, because a group is drawn as one run of quads or
  // triangles. Texture -1 keeps the texture of the group before.
  void group(int32_t texture, int32_t cornersPerFace) { model_.push_back({texture, cornersPerFace, {}}); }

  void face(std::vector<P> corners, P inside) {
    // For a quad the cross products of its two triangles are summed, so one that is not quite flat
    // gets an averaged normal. The corners must span some area, as the normal is divided by its
    // length below.
    P n = crossP(corners[1] - corners[0], corners[2] - corners[0]);
    if (corners.size() == 4) n = addP(n, crossP(corners[2] - corners[0], corners[3] - corners[0]));
    // A negative product means n points towards the inside point. With corners (0,0,1), (1,0,1),
    // (1,1,1), n is (0,0,1): an inside point at the origin gives 1 and keeps the order, one at
    // (0,0,2) gives -1 and reverses it. The normal is negated along with the order so that both
    // still agree.
    if (dotP(n, corners[0] - inside) < 0.0f) {
      std::vector<P> turned(corners.rbegin(), corners.rend());
      corners = turned;
      n = {-n.x, -n.y, -n.z};
    }
    const float l = std::sqrt(dotP(n, n));
    SimpleFace f{{n.x / l, n.y / l, n.z / l}, static_cast<int32_t>(corners.size()), {}};
    for (size_t k = 0; k < corners.size(); ++k) f.corners[k] = textured(corners[k], f.normal);
    model_.back().faces.push_back(f);
  }

  // The six faces of a hexahedron given by its corners c[ix][iy][iz].
  void hexahedron(const P (&c)[2][2][2]) {
    // The mean of the eight corners serves as the inside point for all six faces, so the shape
    // must be convex enough to contain it. The faces follow in the order +z, -z, +x, -x, +y, -y.
    P centre{0, 0, 0};
    for (const auto& a : c)
      for (const auto& b : a)
        for (const P& p : b) centre = {centre.x + p.x / 8, centre.y + p.y / 8, centre.z + p.z / 8};
    face({c[0][0][1], c[1][0][1], c[1][1][1], c[0][1][1]}, centre);
    face({c[0][0][0], c[0][1][0], c[1][1][0], c[1][0][0]}, centre);
    face({c[1][0][0], c[1][1][0], c[1][1][1], c[1][0][1]}, centre);
    face({c[0][0][0], c[0][0][1], c[0][1][1], c[0][1][0]}, centre);
    face({c[0][1][0], c[0][1][1], c[1][1][1], c[1][1][0]}, centre);
    face({c[0][0][0], c[1][0][0], c[1][0][1], c[0][0][1]}, centre);
  }

  void box(P low, P high) {
    P c[2][2][2];
    // An index of 1 picks the high side of its axis: c[1][0][1] is (high.x, low.y, high.z).
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k)
          c[i][j][k] = {i ? high.x : low.x, j ? high.y : low.y, k ? high.z : low.z};
    hexahedron(c);
  }

  SimpleModel take() { return model_; }

 private:
  static P addP(P a, P b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

  float fraction(float value, float low, float high) const {
    // Bounds with no width on an axis give 0 instead of a division by zero. Over the ship's x
    // bounds of -1 to 1, x 0.3 becomes 0.65; a value outside the bounds falls outside 0 to 1.
    return high > low ? (value - low) / (high - low) : 0.0f;
  }

  SimpleCorner textured(P p, const float* n) const {
    const float ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
    const float fx = fraction(p.x, bounds_.low.x, bounds_.high.x);
    const float fy = fraction(p.y, bounds_.low.y, bounds_.high.y);
    const float fz = fraction(p.z, bounds_.low.z, bounds_.high.z);
    // The axis the normal follows most is dropped, which stretches the texture least: a normal of
    // (0, 0.6, 0.8) uses x and y. Ties go to z first, then to y.
    if (az >= ax && az >= ay) return {p.x, p.y, p.z, fx, fy};
    if (ay >= ax) return {p.x, p.y, p.z, fx, fz};
    return {p.x, p.y, p.z, fz, fy};
  }

  Bounds bounds_;
  SimpleModel model_;
};

// Mirrors the hexahedron's corners to the other side of z = 0, keeping its topology.
void mirrorZ(const P (&c)[2][2][2], P (&out)[2][2][2]) {
  // The z index is swapped as well as the sign, so index 0 remains the lower z. The ship's wing
  // tip corner [1][1][1] at z 1 becomes [1][1][0] at z -1.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) {
        const P p = c[i][j][1 - k];
        out[i][j][k] = {p.x, p.y, -p.z};
      }
}

// The same for y: the upper edge at index 1 becomes the lower edge at index 0.
void mirrorY(const P (&c)[2][2][2], P (&out)[2][2][2]) {
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) {
        const P p = c[i][1 - j][k];
        out[i][j][k] = {p.x, -p.y, p.z};
      }
}

// The ship, nose along +x: swept wings, a boxy body with a pointed nose,
// twin tail fins and a canopy.
SimpleModel makeShip() {
  ModelMaker m({{-1, -0.5f, -1}, {1, 1, 1}});
  m.group(TEX_LGRAY, 4);
  // Indexed rear to front, bottom to top, root to tip. The chord shrinks from 1.0 at the root to
  // 0.4 at the tip, and the front edge falls back from x 0.3 to -0.5.
  const P wing[2][2][2] = {
      {{{-0.7f, -0.08f, 0.2f}, {-0.9f, -0.05f, 1.0f}}, {{-0.7f, 0.02f, 0.2f}, {-0.9f, 0.0f, 1.0f}}},
      {{{0.3f, -0.08f, 0.2f}, {-0.5f, -0.05f, 1.0f}}, {{0.3f, 0.02f, 0.2f}, {-0.5f, 0.0f, 1.0f}}}};
  P otherWing[2][2][2];
  mirrorZ(wing, otherWing);
  m.hexahedron(wing);
  m.hexahedron(otherWing);

  m.group(TEX_GRAY, 4);
  struct Station {
    float x, bottom, top, halfWidth;
  };
  // Cross-sections in order from tail to nose; each neighbouring pair is joined by four panels, so
  // the order matters.
  const Station body[5] = {{-1.0f, -0.25f, 0.2f, 0.22f},
                           {-0.6f, -0.45f, 0.3f, 0.28f},
                           {-0.1f, -0.5f, 0.3f, 0.25f},
                           {0.4f, -0.35f, 0.22f, 0.18f},
                           {0.7f, -0.2f, 0.12f, 0.1f}};
  // The numbers walk round the section, so side and (side + 1) % 4 always share an edge.
  auto corner = [&](const Station& s, int side) {  // 0 top right, 1 top left, 2 bottom left, 3 bottom right
    const float y = side < 2 ? s.top : s.bottom;
    const float z = side == 0 || side == 3 ? s.halfWidth : -s.halfWidth;
    return P{s.x, y, z};
  };
  for (int k = 0; k < 4; ++k) {
    // Height -0.1 lies between bottom and top at every station, which keeps this point within each
    // segment.
    const P inside{(body[k].x + body[k + 1].x) / 2, -0.1f, 0.0f};
    for (int side = 0; side < 4; ++side)
      m.face({corner(body[k], side), corner(body[k + 1], side), corner(body[k + 1], (side + 1) % 4),
              corner(body[k], (side + 1) % 4)},
             inside);
  }
  // Only the tail end gets a cap; the nose triangles take over at the front station.
  m.face({corner(body[0], 0), corner(body[0], 1), corner(body[0], 2), corner(body[0], 3)}, {0, -0.1f, 0});

  // Triangles need a group of their own, and -1 carries the body's texture on.
  m.group(-1, 3);
  const P noseTip{1.0f, -0.05f, 0.0f};
  for (int side = 0; side < 4; ++side)
    m.face({corner(body[4], side), corner(body[4], (side + 1) % 4), noseTip}, {0.7f, -0.05f, 0.0f});
  for (float sign : {1.0f, -1.0f}) {
    const P a{-0.95f, 0.21f, 0.18f * sign}, b{-0.55f, 0.29f, 0.14f * sign}, c{-0.95f, 0.21f, 0.08f * sign};
    const P top{-1.0f, 1.0f, 0.3f * sign};
    // The sign also mirrors the inside point, so both fins get outward faces from the same four
    // calls.
    const P inside{-0.82f, 0.4f, 0.15f * sign};
    m.face({a, b, c}, inside);
    m.face({a, b, top}, inside);
    m.face({b, c, top}, inside);
    m.face({c, a, top}, inside);
  }

  m.group(TEX_DGRAY, 4);
  const P baseRearL{-0.15f, 0.3f, -0.16f}, baseRearR{-0.15f, 0.3f, 0.16f};
  const P baseFrontL{0.45f, 0.21f, -0.16f}, baseFrontR{0.45f, 0.21f, 0.16f};
  const P topRearL{-0.05f, 0.48f, -0.08f}, topRearR{-0.05f, 0.48f, 0.08f};
  const P topFrontL{0.2f, 0.48f, -0.08f}, topFrontR{0.2f, 0.48f, 0.08f};
  // Inside point for the top, sides and ends. The canopy has no underside, as it sits on the body.
  const P canopyInside{0.15f, 0.32f, 0.0f};
  m.face({topRearL, topRearR, topFrontR, topFrontL}, canopyInside);
  m.face({baseRearR, baseFrontR, topFrontR, topRearR}, canopyInside);
  m.face({baseRearL, topRearL, topFrontL, baseFrontL}, canopyInside);
  m.group(-1, 3);
  m.face({baseFrontL, baseFrontR, topFrontR}, canopyInside);
  // The front is cut along the diagonal from baseFrontL to topFrontR, which both of its triangles
  // share; the rear is cut the same way.
  m.face({baseFrontL, topFrontR, topFrontL}, canopyInside);
  m.face({baseRearL, baseRearR, topRearR}, canopyInside);
  m.face({baseRearL, topRearR, topRearL}, canopyInside);
  return m.take();
}

// A small fighter flying to the left: body, swept wings above and below, pointed nose and tail.
SimpleModel makeEnemyA() {
  ModelMaker m({{-0.5f, -0.5f, -0.25f}, {0.5f, 0.5f, 0.25f}});
  m.group(TEX_GREEN, 4);
  m.box({-0.3f, -0.15f, -0.25f}, {0.3f, 0.15f, 0.25f});
  // The lower edge lies on the box's top at y 0.15, and the outer edge is shifted towards +x,
  // backwards for a craft flying to the left.
  const P wing[2][2][2] = {
      {{{-0.2f, 0.15f, -0.06f}, {-0.2f, 0.15f, 0.06f}}, {{0.05f, 0.5f, -0.06f}, {0.05f, 0.5f, 0.06f}}},
      {{{0.25f, 0.15f, -0.06f}, {0.25f, 0.15f, 0.06f}}, {{0.4f, 0.5f, -0.06f}, {0.4f, 0.5f, 0.06f}}}};
  P lowerWing[2][2][2];
  mirrorY(wing, lowerWing);
  m.hexahedron(wing);
  m.hexahedron(lowerWing);
  m.group(-1, 3);
  // One four-sided pyramid on each end of the box, 0.2 long; the centre of its base serves as the
  // inside point.
  for (float end : {-1.0f, 1.0f}) {
    const P tip{0.5f * end, 0.0f, 0.0f};
    const float x = 0.3f * end;
    const P c[4] = {{x, 0.15f, 0.25f}, {x, 0.15f, -0.25f}, {x, -0.15f, -0.25f}, {x, -0.15f, 0.25f}};
    for (int k = 0; k < 4; ++k) m.face({c[k], c[(k + 1) % 4], tip}, {0.3f * end, 0.0f, 0.0f});
  }
  return m.take();
}

// A wedge with an engine block at its back.
SimpleModel makeEnemyB() {
  ModelMaker m({{-0.5f, -0.5f, -0.25f}, {0.5f, 0.5f, 0.25f}});
  const P nose{-0.5f, 0.0f, 0.0f}, upper{0.2f, 0.5f, 0.0f}, lower{0.2f, -0.5f, 0.0f};
  const P inside{-0.05f, 0.0f, 0.0f};
  auto at = [](P p, float z) { return P{p.x, p.y, z}; };
  m.group(TEX_GRAY, 3);
  m.face({at(nose, 0.25f), at(lower, 0.25f), at(upper, 0.25f)}, inside);
  m.face({at(nose, -0.25f), at(upper, -0.25f), at(lower, -0.25f)}, inside);
  // The three rim quads and the engine box share this group, since the box also consists of quads.
  m.group(-1, 4);
  const P edge[3] = {nose, lower, upper};
  for (int k = 0; k < 3; ++k) {
    const P a = edge[k], b = edge[(k + 1) % 3];
    m.face({at(a, -0.25f), at(b, -0.25f), at(b, 0.25f), at(a, 0.25f)}, inside);
  }
  m.box({0.2f, -0.2f, -0.15f}, {0.5f, 0.2f, 0.15f});
  return m.take();
}

// A six-sided mine, flat towards the viewer.
SimpleModel makeEnemyC() {
  ModelMaker m({{-0.75f, -0.75f, -0.25f}, {0.75f, 0.75f, 0.25f}});
  m.group(TEX_LGRAY, 4);
  const P rim[6] = {{0.0f, 0.75f, 0}, {0.75f, 0.375f, 0}, {0.75f, -0.375f, 0},
                    {0.0f, -0.75f, 0}, {-0.75f, -0.375f, 0}, {-0.75f, 0.375f, 0}};
  auto at = [](P p, float z) { return P{p.x, p.y, z}; };
  const P inside{0, 0, 0};
  // Each hexagon is split along the line from rim[0] to rim[3] into two quads, so the whole mine
  // fits in one quad group.
  for (float z : {0.25f, -0.25f}) {
    m.face({at(rim[0], z), at(rim[1], z), at(rim[2], z), at(rim[3], z)}, inside);
    m.face({at(rim[3], z), at(rim[4], z), at(rim[5], z), at(rim[0], z)}, inside);
  }
  for (int k = 0; k < 6; ++k) {
    const P a = rim[k], b = rim[(k + 1) % 6];
    m.face({at(a, -0.25f), at(b, -0.25f), at(b, 0.25f), at(a, 0.25f)}, inside);
  }
  return m.take();
}

// A long hull with a sloping ram at its front.
SimpleModel makeBoss() {
  ModelMaker m({{-1, -2.5f, -1}, {1, 2.5f, 0}});
  // The ridge runs from c, 0.4 ahead of the hull, back to p on the hull's front. At that end a, p
  // and f lie on one line, so only the y 2.5 end needs a closing triangle.
  const P a{-0.6f, -2.5f, 0.0f}, b{-0.6f, 2.5f, 0.0f}, c{-1.0f, 2.5f, -0.5f}, p{-0.6f, -2.5f, -0.5f};
  const P e{-0.6f, 2.5f, -1.0f}, f{-0.6f, -2.5f, -1.0f};
  const P ramInside{-0.7f, 1.5f, -0.5f};
  m.group(TEX_GRAY, 3);
  m.face({b, c, e}, ramInside);
  m.group(-1, 4);
  // This quad is not flat: its two triangles give (-2.5, 0, 2) and (-2.5, -0.2, 0), and their sum
  // sets the shared normal.
  m.face({a, b, c, p}, ramInside);
  m.face({p, c, e, f}, ramInside);
  m.box({-0.6f, -2.5f, -1.0f}, {1.0f, 2.5f, 0.0f});
  return m.take();
}

void drawModel(const SimpleModel& model) {
  glEnable(GL_LIGHTING);
  for (const SimpleGroup& group : model) {
    // The texture has to be bound here because GL does not allow it between glBegin and glEnd.
    if (group.texture >= 0) glBindTexture(GL_TEXTURE_2D, textures[group.texture]);
    glBegin(group.cornersPerFace == 4 ? GL_QUADS : GL_TRIANGLES);
    for (const SimpleFace& face : group.faces) {
      // One normal for the whole face gives flat shading with hard edges.
      glNormal3fv(face.normal);
      for (int32_t k = 0; k < face.cornerCount; ++k) {
        const SimpleCorner& c = face.corners[k];
        glTexCoord2f(c.u, c.v);
        glVertex3f(c.x, c.y, c.z);
      }
    }
    glEnd();
  }
  glDisable(GL_LIGHTING);
}

}  // namespace

// The local static is built on the first call, and the reference stays valid for the rest of the
// run.
const SimpleModel& simpleShipModel() {
  static const SimpleModel model = makeShip();
  return model;
}
const SimpleModel& simpleEnemyAModel() {
  static const SimpleModel model = makeEnemyA();
  return model;
}
const SimpleModel& simpleEnemyBModel() {
  static const SimpleModel model = makeEnemyB();
  return model;
}
const SimpleModel& simpleEnemyCModel() {
  static const SimpleModel model = makeEnemyC();
  return model;
}
const SimpleModel& simpleBossModel() {
  static const SimpleModel model = makeBoss();
  return model;
}

void drawSimpleShipModel() { drawModel(simpleShipModel()); }
void drawSimpleEnemyAModel() { drawModel(simpleEnemyAModel()); }
void drawSimpleEnemyBModel() { drawModel(simpleEnemyBModel()); }
void drawSimpleEnemyCModel() { drawModel(simpleEnemyCModel()); }
void drawSimpleBossModel() { drawModel(simpleBossModel()); }

unsigned int compileSimpleModel(void (*draw)()) {
  const GLuint list = glGenLists(1);
  // GL_COMPILE records the calls without drawing. The texture names are read while recording, so
  // textures must be filled in before this, and the list must be compiled again if they change.
  // The caller owns the list.
  glNewList(list, GL_COMPILE);
  draw();
  glEndList();
  return list;
}
