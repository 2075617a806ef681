#pragma once

// OpenGL as the primitives call it: buffer objects (1.5) and fog coordinates (1.4) are
// declared with the extension prototypes, which must be asked for before the first
// inclusion of gl.h.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
