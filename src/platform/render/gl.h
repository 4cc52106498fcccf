#pragma once
// The OpenGL ES 3.0 API, for the renderer's own .cpp files only: headers included widely must
// not pull this in.
#include <GLES3/gl3.h>

#include <string>

namespace tarmac::gl {

// Compiles and links a program from "#version 300 es" sources; 0 with `error` set on failure.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string* error);
// The first pending GL error as text ("GL_INVALID_OPERATION"), or empty when there is none.
std::string TakeError();

}  // namespace tarmac::gl
