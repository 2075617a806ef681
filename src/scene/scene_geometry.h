#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/vec3.h"
#include "model/element_list.h"
#include "model/font_record.h"
#include "scene/camera.h"

// A frame's drawing as plain geometry, for renderers without OpenGL's fixed functions (the
// web page): points, lines, triangles and labels with their colours and window depths, in
// the order and colours the desktop's frames draw them, with the same sizes, chords, plane
// squares and locus joins (scene/drawn_geometry.h) and label texts (scene/scene_labels.h).
// Building it leaves in the elements what drawing leaves for picking (plane corners).

namespace kaln {

// Which element a primitive belongs to: its list position, or one of these.
inline constexpr int32_t AXES_ELEMENT = -1;

struct DrawnPoint {
    Vec3 position;
    uint32_t colour = 0; // 0x00BBGGRR
    // A flat point is a square of `size` pixels facing the viewer; otherwise a sphere of
    // radius `size` in scene units.
    bool flat = false;
    double size = 0.0;
    int32_t element = 0;
};

struct DrawnLine {
    Vec3 from;
    Vec3 to;
    uint32_t colour = 0;
    // A flat line is `width` pixels wide; otherwise a tube of radius `width`.
    bool flat = false;
    double width = 0.0;
    // Vectors and axis arrows end in a cone of this length and base radius at `to`, which
    // the line reaches; 0 for none.
    double headLength = 0.0;
    double headRadius = 0.0;
    // Fogged with depth in central projection, as straight elements are.
    bool fogged = false;
    int32_t element = 0;
};

struct DrawnTriangle {
    std::array<Vec3, 3> corners;
    Vec3 normal; // unit, for lighting; both sides are lit
    uint32_t colour = 0;
    uint8_t alpha = 255;
    bool lit = true; // plane squares are drawn without lighting
    int32_t element = 0;
};

struct DrawnLabel {
    enum class Kind { Name, Number, Coordinates, Text };
    Kind kind = Kind::Name;
    // The text shown; for a text element, its rich-text source.
    std::string text;
    // Window pixels, y downwards: the raster point of a name label, the top-left corner of
    // the others.
    double x = 0.0;
    double y = 0.0;
    double depth = 0.0; // 0 near, 1 far
    uint32_t colour = 0;
    FontRecord font;
    int32_t element = 0;
};

struct SceneGeometry {
    std::vector<DrawnPoint> points;
    std::vector<DrawnLine> lines;
    std::vector<DrawnTriangle> triangles;
    std::vector<DrawnLabel> labels;
};

struct SceneStyle {
    bool showHidden = false;
    uint32_t hiddenColour = 0;
    uint32_t selectionColour = 0;
    uint32_t labelColour = 0;
    FontRecord labelFont;
    std::string invalidValueText; // shown for a number without a valid value
    bool axesShown = false;
    bool axesArrows = false;
    double axesLength = 1.0;
};

// The geometry of the list as a frame of `transform` draws it: the non-surface kinds first,
// then the surfaces, each element followed by its name label; the axes first of all.
void buildSceneGeometry(ElementList& list, const SceneTransform& transform, const SceneStyle& style,
                        SceneGeometry& out);

// Triangles covering the polygon of `vertices` in the plane of unit normal `normal`, as
// index triples into the vertices after dropping those within 0.0001 of the one before
// (and the last when it closes onto the first); `kept` receives the vertices kept.
std::vector<std::array<std::size_t, 3>> triangulatePolygon(const std::vector<Vec3>& vertices,
                                                           Vec3 normal, std::vector<Vec3>& kept);

} // namespace kaln
