#pragma once

namespace kaln {

// Sets the default surface format every OpenGL context of the program uses (compatibility
// profile 2.1, depth 24, stencil 8) and context sharing across windows. Must run before the
// QApplication is constructed.
void prepareOpenGlFormat();

} // namespace kaln
