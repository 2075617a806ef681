#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "scene/camera.h"
#include "scene/drawn_scene.h"

// A drawn scene seen through a frame's camera as flat shapes on the picture, in the order a
// painter lays them down, farthest first: what a vector picture (SVG, PDF) is drawn from.
//
// The order comes from a binary space partition of the faces: each face's plane splits the
// faces, lines and point-like parts on either side of it, so that faces that cross are cut
// along their crossing and every piece is drawn after everything behind it. Lines are cut
// into short pieces besides, which keeps their order right where only lines and points meet
// (and their depth fog even). A sphere is cut into small facets for the order, its outer and
// inner halves apart, and the facets that follow one another in the order are drawn again
// as one shaded disk, or as one piece of it where a surface passes between; likewise the
// pieces of one flat face. Solid points are drawn whole as shaded disks.
// Shading follows the frame's fixed light (directional, from the viewer; ambient 0.2 of the
// model and 0.5 of the light, diffuse 0.4, specular 0.1 with shininess 56) and the depth fog
// of straight elements in central projection.

namespace kaln {

// Straight (not premultiplied) colour, each channel 0 to 1.
struct PaintColour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

// Picture pixels, x to the right and y downwards, (0, 0) the top-left corner.
struct FlatPoint {
    double x = 0.0;
    double y = 0.0;
};

struct GradientStop {
    float at = 0.0f; // 0 the disk's centre, 1 its outline
    PaintColour colour;
};

enum class FlatKind : uint8_t {
    Polygon, // `outlines` filled in `colour`
    Band,    // a straight piece: `outlines[0]` its four corners, shaded from `colour` at
             // `from` to `colourTo` at `to` along its middle line; a lit tube by `stops`
             // across it instead, from its side at `from` to its side at `to`
    Disk,    // a ball or pieces of it: `outlines` filled, shaded by `stops` around `from` out
             // to `radius`
    Dot,     // a screen-sized point of `radius` at `from`: round, or a square unless `round`
    Label,   // a name label: its text block's lower-left corner at `from`
};

struct FlatShape {
    FlatKind kind = FlatKind::Polygon;
    // One or more closed outlines filled together: by the odd winding rule unless
    // `nonZero` (pieces joined into one, all turning the same way).
    std::vector<std::vector<FlatPoint>> outlines;
    bool nonZero = false;
    PaintColour colour;
    PaintColour colourTo;
    FlatPoint from;
    FlatPoint to;
    double radius = 0.0;
    std::vector<GradientStop> stops;
    bool round = true;
    // An opaque face cut from a larger one or one of a mesh: a hairline of its own colour
    // along its outline closes the seams a reader's antialiasing would leave between pieces.
    bool closeSeams = false;
    int label = -1;   // for a Label, its index in the scene's labels
    int element = -1; // list position of the element drawn, -1 for the axes
};

struct PaintOrderStyle {
    uint32_t background = 0; // 0x00BBGGRR: what the depth fog fades to
    bool roundDots = true;   // flat points are round with antialiasing, else squares
    // The pixel extent of a name label's text block. A label is ordered as the screen's depth
    // test shows it: as a block facing the viewer at its raster point's depth, by the middle
    // of the block.
    std::function<std::pair<double, double>(const DrawnNameLabel&)> labelExtent;
};

// The shapes of `scene` seen through `transform`, farthest first. Parts behind the eye or
// the near plane are cut away; parts far outside the picture are cut at a band around it.
std::vector<FlatShape> paintersOrder(const DrawnScene& scene, const SceneTransform& transform,
                                     const PaintOrderStyle& style);

// The colour a primitive of `look` shows with its eye-space unit normal `normal` (the light
// falls along +z of eye space), before fog.
PaintColour shadedColour(const DrawnLook& look, Vec3 normal);

// The depth fog's share of the colour left at `eyeDistance` (central projection).
double fogFactor(double eyeDistance);

} // namespace kaln
