/*
 * Compiles triangle meshes and quads into OpenGL display lists and files each in a table slot,
 * whose number the owner keeps as its handle. Compiling measures a bounding radius, records the
 * list and then claims a slot; drawing looks the slot up and, when culling, tests that radius
 * against the view extent. Deleting frees the slot for reuse. buildDisplayLists runs the
 * registered builders and then the built-in ones, and everything that compiles, draws or deletes
 * needs a current GL context.
 */
#include "render/meshes.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/window.h"
#include "render/scroller.h"
#include "render/environment.h"
#include "render/simple_models.h"

MeshSlot* meshTable = nullptr;
int32_t meshTableSize = 0;
float cullFar = 0.0f, cullHalfHeight = 0.0f, cullHalfWidth = 0.0f;
int32_t tunnelQuad = 0;
unsigned int simpleShipList = 0;

namespace {

// Half of the 45-degree vertical field of view, in radians.
constexpr double kHalfFieldOfView = 0.3926987648;
// The world is drawn at z - 20.
constexpr float kWorldDepth = 20.0f;

// Starts at 1 to keep slot 0 out of use, and returns 0 when the table is full.
int32_t findFreeSlot() {
  for (int32_t slot = 1; slot < meshTableSize; ++slot)
    if (meshTable[slot].list == 0) return slot;
  return 0;
}

// Compares squared lengths and takes one root at the end. Only vertices that a corner uses count.
float meshRadius(const int32_t* vertexIndices, const double* vertices, int32_t cornerCount) {
  double largest = 0.0;
  for (int32_t j = 0; j < cornerCount; ++j) {
    const double* v = vertices + static_cast<size_t>(vertexIndices[j]) * 3;
    largest = std::max(largest, v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  }
  return static_cast<float>(std::sqrt(largest));
}

// slotOut is overwritten without freeing a mesh it held before; deleteMesh does that.
void storeSlot(int32_t& slotOut, int32_t cornerCount, bool isQuad, float radius, GLuint list) {
  const int32_t slot = allocMeshSlot();
  meshTable[slot] = {cornerCount, isQuad, radius, list};
  slotOut = slot;
}

}  // namespace

// Half height is about 0.414 of the far distance: a viewDistance of 3 gives 300 and 124.3, and a
// 1600x900 window a half width of about 220.9.
void updateCullValues() {
  cullFar = static_cast<float>(viewDistance) * 100.0f;
  cullHalfHeight = static_cast<float>(std::tan(kHalfFieldOfView) * cullFar);
  const float height = windowHeight > 0 ? static_cast<float>(windowHeight) : 1.0f;
  cullHalfWidth = cullHalfHeight * static_cast<float>(windowWidth) / height;
}

// The slot is not reserved: it counts as taken only once a list is stored in it, so two calls in a
// row return the same number.
int32_t allocMeshSlot() {
  if (!meshTable) {
    meshTable = new MeshSlot[kMeshTableFirstSize]();
    meshTableSize = kMeshTableFirstSize;
    return 1;
  }
  int32_t slot = findFreeSlot();
  if (slot != 0) return slot;
  // Growing moves the table, so pointers into it go stale while slot numbers stay valid. With
  // slots 1 to 56 taken, 57 entries become 67 and slot 57 is returned.
  MeshSlot* grown = new MeshSlot[meshTableSize + kMeshTableGrowth]();
  std::copy(meshTable, meshTable + meshTableSize, grown);
  delete[] meshTable;
  meshTable = grown;
  meshTableSize += kMeshTableGrowth;
  return findFreeSlot();
}

void compileMesh(const int32_t* vertexIndices, const double* vertices, int32_t& slotOut, const double* normals,
                 const double* texcoords, const int32_t* normalIndices, int32_t cornerCount) {
  // An empty mesh leaves slotOut as it was.
  if (cornerCount <= 0) return;
  updateCullValues();
  const float radius = meshRadius(vertexIndices, vertices, cornerCount);
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glBegin(GL_TRIANGLES);
  for (int32_t j = 0; j < cornerCount; ++j) {
    const size_t v = static_cast<size_t>(vertexIndices[j]);
    const size_t n = static_cast<size_t>(normalIndices[j]);
    // GL copies these values into the list, so the source arrays are no longer needed after
    // glEndList; compileScaledMesh relies on that for its temporary copy.
    glTexCoord2d(texcoords[v * 2], texcoords[v * 2 + 1]);
    glNormal3dv(normals + n * 3);
    glVertex3dv(vertices + v * 3);
  }
  glEnd();
  glEndList();
  storeSlot(slotOut, cornerCount, false, radius, list);
}

void compileScaledMesh(int32_t& slotOut, float scale, const double* vertices, const int32_t* vertexIndices,
                       const double* normals, const int32_t* normalIndices, const double* texcoords,
                       int32_t cornerCount) {
  if (cornerCount <= 0) return;
  // The vertex count is not passed in, so the highest index gives it: 7 means 8 vertices, 24
  // doubles.
  const int32_t highest = *std::max_element(vertexIndices, vertexIndices + cornerCount);
  std::vector<double> scaled(vertices, vertices + (static_cast<size_t>(highest) + 1) * 3);
  // Only positions are scaled, and the radius is then measured from them, so the mesh is drawn and
  // culled at scale 1.
  for (double& value : scaled) value *= scale;
  compileMesh(vertexIndices, scaled.data(), slotOut, normals, texcoords, normalIndices, cornerCount);
}

void compileMesh(const MeshDesc& mesh, int32_t& slotOut) {
  compileMesh(mesh.vertexIndices, mesh.vertices, slotOut, mesh.normals, mesh.texcoords, mesh.normalIndices,
              mesh.cornerCount);
}

void compileScaledMesh(const MeshDesc& mesh, float scale, int32_t& slotOut) {
  compileScaledMesh(slotOut, scale, mesh.vertices, mesh.vertexIndices, mesh.normals, mesh.normalIndices,
                    mesh.texcoords, mesh.cornerCount);
}

// The x0 edge lies at z0 and the x1 edge at 0, so a nonzero z0 tilts the quad. No normal is
// recorded; the one current at drawing applies.
void compileQuadMesh(int32_t& slotOut, float x0, float y0, float x1, float y1, float z0, float t0, float t1) {
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(t0, t1);
  glVertex3f(x0, y0, z0);
  glTexCoord2f(t1, t1);
  glVertex3f(x1, y0, 0.0f);
  glTexCoord2f(t0, t0);
  glVertex3f(x0, y1, z0);
  glTexCoord2f(t1, t0);
  glVertex3f(x1, y1, 0.0f);
  glEnd();
  glEndList();
  const float radius = std::sqrt(std::max(x0 * x0 + y0 * y0 + z0 * z0, x1 * x1 + y1 * y1));
  storeSlot(slotOut, 4, true, radius, list);
}

bool isMeshSlotUsable(int32_t slot) {
  return meshTable && slot >= 0 && slot < meshTableSize && meshTable[slot].list != 0;
}

// The sphere passes if it reaches between the eye and the far plane and within the frustum's
// sides, widened by its radius.
bool isMeshInView(int32_t slot, float scale, float x, float y, float z) {
  if (!isMeshSlotUsable(slot)) return false;
  const float zc = z - kWorldDepth;
  const float r = meshTable[slot].radius * scale;
  if (zc < -cullFar - r || zc > r) return false;
  // This is the sphere's farthest depth, where the frustum is widest, so the test errs towards
  // drawing. With cullFar 300, z = -80 and r = 5, it is -105 and k is 0.35.
  const float nearSide = std::max(-cullFar, zc - r);
  const float k = -nearSide / cullFar;
  return std::fabs(x) <= cullHalfWidth * k + r && std::fabs(y) <= cullHalfHeight * k + r;
}

void drawMesh(int32_t slot, float scale) {
  if (!isMeshSlotUsable(slot)) return;
  // At scale 1 the matrix push and scaling are skipped.
  if (scale != 1.0f) {
    glPushMatrix();
    glScalef(scale, scale, scale);
    glCallList(meshTable[slot].list);
    glPopMatrix();
  } else {
    glCallList(meshTable[slot].list);
  }
}

void drawMeshCulled(int32_t slot, float scale, float x, float y, float z) {
  if (isMeshInView(slot, scale, x, y, z)) drawMesh(slot, scale);
}

// Zeroing the owner's handle makes a second delete do nothing. Other copies of the number are not
// cleared and may later name a different mesh.
void deleteMesh(int32_t& slotRef) {
  if (!isMeshSlotUsable(slotRef)) return;
  glDeleteLists(meshTable[slotRef].list, 1);
  meshTable[slotRef] = MeshSlot();
  slotRef = 0;
}

// Owners keep their old slot numbers, which count as unusable until a new mesh takes the slot. The
// table itself stays allocated.
void deleteAllMeshes() {
  for (int32_t slot = 0; slot < meshTableSize && meshTable; ++slot) {
    if (meshTable[slot].list == 0) continue;
    glDeleteLists(meshTable[slot].list, 1);
    meshTable[slot] = MeshSlot();
  }
}

namespace {

constexpr int kMaxDisplayListBuilders = 16;
void (*displayListBuilders[kMaxDisplayListBuilders])() = {};
int displayListBuilderCount = 0;

}  // namespace

void registerDisplayListBuilder(void (*builder)()) {
  for (int i = 0; i < displayListBuilderCount; ++i)
    if (displayListBuilders[i] == builder) return;
  // The list holds 16 builders; a further one is not added.
  if (displayListBuilderCount < kMaxDisplayListBuilders) displayListBuilders[displayListBuilderCount++] = builder;
}

void buildDisplayLists() {
  for (int i = 0; i < displayListBuilderCount; ++i) displayListBuilders[i]();
  buildScrollerMeshes();
  // With z0 = 4 the quad is a strip 0.2 wide running about 4 units along z, showing the texture
  // from 0.1 to 0.9.
  compileQuadMesh(tunnelQuad, 0.1f, 0.1f, -0.1f, -0.1f, 4.0f, 0.1f, 0.9f);
  rebuildTerrain();
  simpleShipList = compileSimpleModel(drawSimpleShipModel);
}
