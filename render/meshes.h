// The mesh registry: indexed triangle meshes held in the program's data,
// compiled into display lists kept in a growable table of slots. Slot 0 is
// never handed out, so 0 means "no mesh" to every owner.
#pragma once
#include <cstdint>

// A mesh in the program's data. Texture coordinates are indexed by the vertex index.
struct MeshDesc {
  const double* vertices = nullptr;        // x, y, z per vertex
  const int32_t* vertexIndices = nullptr;  // one per corner
  const double* normals = nullptr;         // x, y, z per normal
  const int32_t* normalIndices = nullptr;  // one per corner
  const double* texcoords = nullptr;       // u, v per vertex
  int32_t cornerCount = 0;                 // three per triangle
};

struct MeshSlot {
  int32_t cornerCount = 0;  // 4 for a quad
  bool isQuad = false;
  float radius = 0.0f;      // bounding sphere about the origin
  unsigned int list = 0;    // the display list; 0 = free slot
};

constexpr int32_t kMeshTableFirstSize = 57;
constexpr int32_t kMeshTableGrowth = 10;

extern MeshSlot* meshTable;
extern int32_t meshTableSize;
// The view frustum's extent, refreshed by every compileMesh and compileScaledMesh.
extern float cullFar, cullHalfHeight, cullHalfWidth;
// The same from the window size and the view distance now.
void updateCullValues();
extern int32_t tunnelQuad;           // the menu tunnel's particle quad
extern unsigned int simpleShipList;  // the low-detail ship's display list

int32_t allocMeshSlot();
void compileMesh(const int32_t* vertexIndices, const double* vertices, int32_t& slotOut, const double* normals,
                 const double* texcoords, const int32_t* normalIndices, int32_t cornerCount);
void compileScaledMesh(int32_t& slotOut, float scale, const double* vertices, const int32_t* vertexIndices,
                       const double* normals, const int32_t* normalIndices, const double* texcoords,
                       int32_t cornerCount);
// The same for a whole MeshDesc.
void compileMesh(const MeshDesc& mesh, int32_t& slotOut);
void compileScaledMesh(const MeshDesc& mesh, float scale, int32_t& slotOut);
void compileQuadMesh(int32_t& slotOut, float x0, float y0, float x1, float y1, float z0, float t0, float t1);

// True when the slot names a compiled mesh.
bool isMeshSlotUsable(int32_t slot);
// The frustum test of drawMeshCulled: (x, y, z) before the world's z - 20.
bool isMeshInView(int32_t slot, float scale, float x, float y, float z);
void drawMesh(int32_t slot, float scale);
void drawMeshCulled(int32_t slot, float scale, float x, float y, float z);

void deleteMesh(int32_t& slotRef);
void deleteAllMeshes();

// Every display list of the game, after the textures (from initGL).
// Topics above the renderer add the display lists they build to every (re)build
// of the GL context, run first and in the order they registered; one
// registered twice runs once.
void registerDisplayListBuilder(void (*builder)());
void buildDisplayLists();
