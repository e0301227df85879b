// The low-detail models: their group structure, textures and extents.
#include "render/simple_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "render/textures.h"

namespace {

// What one model should hold. A group is read by position: {TEX_GRAY, 4, 17} is 17 quads in grey,
// and a following {-1, 3, 12} is 12 triangles that keep that grey.
struct Expected {
  const char* name;
  const SimpleModel* model;
  // texture (-1 keeps the last), corners per face, face count; per group
  std::vector<std::vector<int>> groups;
  float low[3], high[3];
};

TEST(SimpleModels, GroupsTexturesAndExtents) {
  const Expected models[] = {
      {"ship", &simpleShipModel(),
       {{TEX_LGRAY, 4, 12}, {TEX_GRAY, 4, 17}, {-1, 3, 12}, {TEX_DGRAY, 4, 3}, {-1, 3, 4}},
       {-1, -0.5f, -1},
       {1, 1, 1}},
      {"EnemyA", &simpleEnemyAModel(), {{TEX_GREEN, 4, 18}, {-1, 3, 8}}, {-0.5f, -0.5f, -0.25f}, {0.5f, 0.5f, 0.25f}},
      {"EnemyB", &simpleEnemyBModel(), {{TEX_GRAY, 3, 2}, {-1, 4, 9}}, {-0.5f, -0.5f, -0.25f}, {0.5f, 0.5f, 0.25f}},
      {"EnemyC", &simpleEnemyCModel(), {{TEX_LGRAY, 4, 10}}, {-0.75f, -0.75f, -0.25f}, {0.75f, 0.75f, 0.25f}},
      {"fourth", &simpleBossModel(), {{TEX_GRAY, 3, 1}, {-1, 4, 8}}, {-1, -2.5f, -1}, {1, 2.5f, 0}},
  };
  for (const Expected& e : models) {
    SCOPED_TRACE(e.name);
    // Fatal on a mismatch, because the loop below indexes the model's groups by the expected
    // count.
    ASSERT_EQ(e.model->size(), e.groups.size());
    // The box starts inside out, so the first corner replaces both bounds on each axis.
    float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
    for (size_t g = 0; g < e.groups.size(); ++g) {
      const SimpleGroup& group = (*e.model)[g];
      EXPECT_EQ(group.texture, e.groups[g][0]) << "group " << g;
      EXPECT_EQ(group.cornersPerFace, e.groups[g][1]) << "group " << g;
      EXPECT_EQ(static_cast<int>(group.faces.size()), e.groups[g][2]) << "group " << g;
      for (const SimpleFace& face : group.faces) {
        // Checked before the corners are read, since cornerCount bounds the loop over them.
        ASSERT_EQ(face.cornerCount, group.cornersPerFace);
        const float n = std::sqrt(face.normal[0] * face.normal[0] + face.normal[1] * face.normal[1] +
                                  face.normal[2] * face.normal[2]);
        // Normals must be stored at unit length; the tolerance only covers float rounding.
        EXPECT_NEAR(n, 1.0f, 1e-5f);
        for (int k = 0; k < face.cornerCount; ++k) {
          const SimpleCorner& c = face.corners[k];
          EXPECT_GE(c.u, 0.0f);
          EXPECT_LE(c.u, 1.0f);
          EXPECT_GE(c.v, 0.0f);
          EXPECT_LE(c.v, 1.0f);
          const float p[3] = {c.x, c.y, c.z};
          for (int a = 0; a < 3; ++a) low[a] = std::min(low[a], p[a]), high[a] = std::max(high[a], p[a]);
        }
      }
    }
    // The box comes from the corners of all groups together, so it catches a lost outermost corner
    // or one moved outside. The fourth model, for example, reaches from -1 to 0 in z.
    for (int a = 0; a < 3; ++a) {
      EXPECT_FLOAT_EQ(low[a], e.low[a]) << "axis " << a;
      EXPECT_FLOAT_EQ(high[a], e.high[a]) << "axis " << a;
    }
  }
}

}  // namespace
