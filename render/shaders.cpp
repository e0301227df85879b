/*
 * Loading frees the old programs, then for each table row reads two text files, compiles and links
 * them, points the samplers at their texture units and stores the GL name in shaderPrograms. A
 * failure is reported on standard error and leaves that slot 0 without stopping the other program.
 * Building needs a current GL context, and the source paths are relative to the working directory.
 */
#include "render/shaders.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <fstream>
#include <iterator>

int32_t shaderPrograms[kShaderProgramCount] = {};

namespace {

struct ProgramSource {
  const char* label;
  const char* vertexPath;
  const char* fragmentPath;
  SamplerUnit samplers[3];
  int samplerCount;
};

// Rows are indexed by ShaderProgram, so their order must follow that enum. samplerCount keeps the
// empty, nameless entries from being looked up.
const ProgramSource kPrograms[kShaderProgramCount] = {
    {"NormalMap", "Data/NormalMap.vert", "Data/NormalMap.frag", {{"colorMap", 0}, {"normalMap", 1}, {"specMap", 2}}, 3},
    {"WaterShader", "Data/WaterShader.vert", "Data/WaterShader.frag", {{"normalMap", 0}, {}, {}}, 1},
};

// epoxy gives major * 10 + minor, so 20 means OpenGL 2.0, the first version with GLSL programs in
// its core.
bool shadersAvailable() { return epoxy_gl_version() >= 20; }

std::string shaderLog(GLuint shader) {
  // The length GL reports counts the closing null, which stays in the string; the log is printed
  // through c_str(), which ends there.
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) glGetShaderInfoLog(shader, length, nullptr, &log[0]);
  return log;
}

std::string programLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) glGetProgramInfoLog(program, length, nullptr, &log[0]);
  return log;
}

GLuint compileStage(GLenum stage, const std::string& text, const char* label) {
  const GLuint shader = glCreateShader(stage);
  const GLchar* source = text.c_str();
  const GLint length = static_cast<GLint>(text.size());
  glShaderSource(shader, 1, &source, &length);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  std::fprintf(stderr, "nyxarion2: the %s %s shader does not compile:\n%s\n", label,
               stage == GL_VERTEX_SHADER ? "vertex" : "fragment", shaderLog(shader).c_str());
  glDeleteShader(shader);
  return 0;
}

}  // namespace

int32_t readTextFile(const char* path, std::string& out) {
  std::ifstream in(path);
  if (!in) return -1;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return 0;
}

unsigned int buildShaderProgram(const char* label, const std::string& vertexText, const std::string& fragmentText,
                                const SamplerUnit* samplers, int samplerCount) {
  // Both stages are compiled before either result is tested, so one run reports the errors of
  // both.
  const GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexText, label);
  const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentText, label);
  if (!vertex || !fragment) {
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // The program keeps its stages; they go with it.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    std::fprintf(stderr, "nyxarion2: the %s program does not link:\n%s\n", label, programLog(program).c_str());
    glDeleteProgram(program);
    return 0;
  }
  // glUniform1i acts on the program in use, hence the bind; the units then stay stored in the
  // program. A sampler the linker dropped as unused has location -1 and is skipped.
  glUseProgram(program);
  for (int i = 0; i < samplerCount; ++i) {
    const GLint location = glGetUniformLocation(program, samplers[i].name);
    if (location >= 0) glUniform1i(location, samplers[i].unit);
  }
  glUseProgram(0);
  return program;
}

void loadShaders() {
  // Zeroes every slot first, so an early return or a skipped program leaves 0 there, and loading
  // again does not pile up programs.
  deleteShaders();
  if (!shadersAvailable()) {
    std::fprintf(stderr, "nyxarion2: the GL driver has no GLSL programs; drawing without shaders\n");
    return;
  }
  for (int i = 0; i < kShaderProgramCount; ++i) {
    const ProgramSource& source = kPrograms[i];
    std::string vertexText, fragmentText;
    // A missing source leaves its program out, never another program's text in.
    if (readTextFile(source.vertexPath, vertexText) != 0 || readTextFile(source.fragmentPath, fragmentText) != 0) {
      std::fprintf(stderr, "nyxarion2: cannot read the %s shader sources\n", source.label);
      continue;
    }
    shaderPrograms[i] = static_cast<int32_t>(
        buildShaderProgram(source.label, vertexText, fragmentText, source.samplers, source.samplerCount));
  }
  glUseProgram(0);
}

void deleteShaders() {
  for (int32_t& program : shaderPrograms) {
    // With every slot at 0 the version is not asked for, so no GL call is made.
    if (program && shadersAvailable()) glDeleteProgram(static_cast<GLuint>(program));
    program = 0;
  }
}
