// The two optional GLSL programs: normal and specular mapping for the
// detailed models, and the moving water surface.
#pragma once
#include <cstdint>
#include <string>

enum ShaderProgram {
  SH_NORMAL_MAP = 0,
  SH_WATER = 1,
};
constexpr int kShaderProgramCount = 2;

// The GL program names by ShaderProgram; 0 where a program is not built or
// failed, so binding it falls back to the fixed-function pipeline.
extern int32_t shaderPrograms[kShaderProgramCount];

// Builds both programs from their sources in "Data"; failures go to standard error.
void loadShaders();
void deleteShaders();

// 0 with the whole file in `out`, or -1 when it cannot be opened (`out` unchanged).
int32_t readTextFile(const char* path, std::string& out);

// One sampler uniform and the texture unit it reads.
struct SamplerUnit {
  const char* name;
  int unit;
};

// Compiles and links one program and sets its samplers; 0 (after its log on
// standard error) when a stage does not compile or the program does not link.
unsigned int buildShaderProgram(const char* label, const std::string& vertexText, const std::string& fragmentText,
                                const SamplerUnit* samplers, int samplerCount);
