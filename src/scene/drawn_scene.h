#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/vec3.h"
#include "model/font_record.h"

// What a frame of a construction puts into the picture, element by element, in scene
// coordinates and without any graphics library: planar faces, lines, balls, screen-sized
// points and name labels, each with the colour it is drawn in. It follows the sizes and
// subdivisions the OpenGL drawing uses (scene/drawn_geometry.h), so that Show all fits the
// camera to what is shown and the vector pictures draw what the screen draws. The texts
// anchored to the window (numbers, coordinates, rich texts) are not part of it: they do not
// move with the camera.

namespace kaln {

class Construction;
class ElementList;

// How a primitive takes the light (a directional light from the viewer, the current colour
// driving the ambient reflectance): not at all, on its front side only, or on both sides.
enum class Lighting : uint8_t { Unlit, OneSided, TwoSided };

// What every primitive carries: its colour (0x00BBGGRR), its opacity, whether it is lit and
// whether the depth fog of straight elements applies, and the list position of the element
// that drew it (-1 for the axes).
struct DrawnLook {
    uint32_t colour = 0;
    float alpha = 1.0f;
    Lighting lighting = Lighting::Unlit;
    bool fogged = false;
    int element = -1;
};

// A planar polygon; filled by the odd winding rule.
struct DrawnFace {
    std::vector<Vec3> vertices;
    Vec3 normal; // unit; the lighting normal of the whole face
    DrawnLook look;
};

// A straight piece: a tube of `radius` scene units, or with `pixelWidth` a line of that many
// pixels. A lit flat line takes its light from `normal`.
struct DrawnStroke {
    Vec3 a;
    Vec3 b;
    double radius = 0.0;
    float pixelWidth = 0.0f;
    Vec3 normal;
    DrawnLook look;
};

// A sphere: a solid point (opaque) or a sphere element (transparent, its inner half drawn
// before what lies inside it and its outer half after).
struct DrawnBall {
    Vec3 centre;
    double radius = 0.0;
    DrawnLook look;
};

// A point of a fixed size in pixels, round with antialiasing, square without.
struct DrawnDot {
    Vec3 position;
    float pixelSize = 0.0f;
    DrawnLook look;
};

// A name label: its text block's lower-left corner sits at the window position of `anchor`
// pulled `pull` scene units towards the viewer (none when negative).
struct DrawnNameLabel {
    Vec3 anchor;
    double pull = -1.0;
    std::string text;
    FontRecord font;
    uint32_t colour = 0;
    int element = -1;
};

struct DrawnScene {
    std::vector<DrawnFace> faces;
    std::vector<DrawnStroke> lines;
    std::vector<DrawnBall> balls;
    std::vector<DrawnDot> dots;
    std::vector<DrawnNameLabel> labels;

    bool empty() const {
        return faces.empty() && lines.empty() && balls.empty() && dots.empty() && labels.empty();
    }
};

// How the list is drawn: the colours of selected and shown-hidden elements, the labels' font
// and colour, the axes, and the device pixels per pixel of the screen-sized primitives.
struct DrawnSceneStyle {
    bool showHidden = false;
    uint32_t hiddenColour = 0;
    uint32_t selectionColour = 0;
    FontRecord labelFont;
    uint32_t labelColour = 0;
    bool axes = false;
    bool axesArrows = false;
    double axesLength = 1.0;
    bool centralProjection = true; // fog applies to straight elements only here
    float pixelScale = 1.0f;       // flat points and line widths grow with it
};

// The style a construction's frames draw with.
DrawnSceneStyle drawnSceneStyle(const Construction& construction, bool showHidden,
                                float pixelScale = 1.0f);

// Every defined element that is shown (visible, or any with the show-hidden switch), in the
// order the screen draws them, with the axes first when asked for.
DrawnScene drawnScene(const ElementList& list, const DrawnSceneStyle& style);
// The same for the construction's current list, in its own style.
DrawnScene drawnScene(const Construction& construction, bool showHidden, float pixelScale = 1.0f);

} // namespace kaln
