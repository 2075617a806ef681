#pragma once

#include "export/print_mesh.h"
#include "model/element_list.h"

// A construction as a model for 3D printers and other programs: every visible, defined element
// with a shape in space becomes a closed body in millimetres. A regular solid whose faces are
// all shown is one solid; spheres are balls; polygons, planes (their drawn square) and the
// surfaces of loci are plates of the printing thickness; points are balls and straight
// elements, circles, arcs and the curves of loci rods of that thickness. Numbers and texts
// have no shape in space. Lines, rays and planes, unbounded, are cut to the box of the bounded
// elements with a margin (a tenth of its size, one unit at least); without any bounded element
// they keep the length and square the picture draws.

namespace kaln {

struct PrintOptions {
    double millimetresPerUnit = 10.0; // the model's size: one unit of the construction
    double thickness = 1.5;           // mm: rods' and plates' thickness; balls are twice that
};

inline constexpr double MIN_PRINT_THICKNESS = 0.05;
inline constexpr double MAX_PRINT_THICKNESS = 100.0;
inline constexpr double MIN_MILLIMETRES_PER_UNIT = 0.01;
inline constexpr double MAX_MILLIMETRES_PER_UNIT = 10000.0;

// Whether the options lie in the ranges above.
bool printOptionsValid(const PrintOptions& options);

// Colours of the transparent surfaces, as the figure shows them.
inline constexpr float SPHERE_OPACITY = 0.8f;
inline constexpr float PLANE_OPACITY = 240.0f / 255.0f;
inline constexpr float POLYGON_OPACITY = 0.98f;

// The model of the elements of `list` that are defined and visible (with `showHidden`, the
// hidden ones too), in list order. The list is only read.
PrintModel buildPrintModel(const ElementList& list, const PrintOptions& options,
                           bool showHidden = false);

} // namespace kaln
