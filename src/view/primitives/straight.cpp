// Straight elements (segments, lines, rays, vectors) as fogged tubes or lines, the
// coordinate axes, and the marker of the 3D cursor.

#include <algorithm>
#include <cmath>
#include <span>

#include "scene/drawn_geometry.h"
#include "view/primitives/primitive_state.h"

namespace kaln {

using namespace primitives;

namespace {

Vec3 unitFrom(Vec3 from, Vec3 to) {
    return normalize({from, to}).end;
}

} // namespace

// Every path runs from `fogOn` to `fogOff`, so an early return added between them would leave
// later elements fogged.
void DrawPrimitives::drawSegment(Vec3 a, Vec3 b, uint32_t colour, int sizeIndex, int shapeIndex,
                                 int projection) {
    Cache& c = *cache_;
    fogOn(projection);
    c.setColour(colour);
    if (shapeIndex == 1) {
        const float width = flatLineWidth(sizeIndex);
        if (width > 0.0f) {
            // The line sends no normals, so lighting would shade it by whatever normal was
            // current. Only `want` is put back afterwards; OpenGL's own switch changes when the
            // next geometry asks for it.
            const bool lit = c.want.lighting;
            c.want.lighting = false;
            c.want.lineWidth = width;
            // Has to stand after the edits to `want`, which it applies, and before `glBegin`,
            // since switches cannot change inside a begin/end pair.
            c.beginImmediate();
            glBegin(GL_LINES);
            c.vertexAt(a);
            c.vertexAt(b);
            glEnd();
            c.want.lighting = lit;
        }
    } else {
        const double length = distance(a, b);
        const double radius = solidTubeRadius(sizeIndex);
        // Two-sided lighting off for the tube, by its one-sided mesh.
        c.want.polygonMode = GL_FILL;
        if (radius > 0.0) {
            // From B (z = 0) to A (z = length): the z axis turned onto B → A.
            const Vec3 u = unitFrom(b, a);
            // Stepping back from A by the full length gives B up to rounding, and the mesh's far
            // end then falls on A.
            Placement at = alongDirection(a - length * u, u);
            // The unit tube is stretched separately across and along: radius 0.1 and length 5 give
            // {0.1, 0.1, 5}.
            at.scale = {radius, radius, length};
            if (c.fullDetail) {
                c.addMesh(c.tube, at, Faces::All, /*oneSided=*/true);
            } else {
                // Clipping works on copies that serve only to measure the scale on screen. The
                // placement keeps the whole tube, and OpenGL cuts off what lies outside.
                Vec3 shownA = a, shownB = b;
                if (c.detail.clipSegment(shownA, shownB, radius)) {
                    // This is not restored afterwards, so a primitive that needs two-sided
                    // lighting in an adaptive frame must ask for it, as `drawSphere` does.
                    c.want.twoSided = false;
                    c.drawPlaced(c.meshes.tube(polygonSidesFor(
                                     radius * c.detail.segmentScale(shownA, shownB, radius),
                                     TUBE_MINIMUM_SLICES, TUBE_SLICES)),
                                 at);
                }
            }
        }
    }
    fogOff();
}

// Draws the cone in every style, then a solid shaft unless the shaft was already drawn as a flat
// line. Cone and shaft are clipped separately in adaptive frames, so one can be left out while the
// other shows, and each gets its own slice count.
void DrawPrimitives::drawArrow(Vec3 tail, Vec3 head, uint32_t colour, int sizeIndex, int shapeIndex,
                               int projection, double axesLength) {
    Cache& c = *cache_;
    fogOn(projection);
    c.setColour(colour);
    // A size index of −1 marks a coordinate axis: `shapeIndex` is then ignored, and the shaft and
    // head are sized from lengths instead of the size tables.
    const bool axis = sizeIndex == -1;
    const bool flat = !axis && shapeIndex == 1;
    // The unit depends on the style: a line width for flat arrows, a radius in the scene for the
    // others. Code below must check `flat` before using it as a radius.
    const double shaft = axis   ? axesLength * AXIS_SHAFT_FRACTION
                         : flat ? flatLineWidth(sizeIndex)
                                : solidTubeRadius(sizeIndex);
    if (flat && shaft > 0.0) {
        c.want.lineWidth = static_cast<float>(shaft);
        c.beginImmediate();
        glBegin(GL_LINES);
        c.vertexAt(tail);
        c.vertexAt(head);
        glEnd();
    }
    const double length = distance(tail, head);
    // An axis head grows with the axis, while other arrows have a head of fixed size however long
    // they are.
    const double headLength = axis ? length / AXIS_HEAD_DIVISOR : ARROW_HEAD_LENGTH;
    const double headRadius = axis ? headLength / 2.0 : ARROW_HEAD_RADIUS;

    // Two-sided lighting off for cone and shaft, by their one-sided meshes.
    c.want.polygonMode = GL_FILL;
    const Vec3 u = unitFrom(tail, head);
    // Only the turn survives from this call, as origin and scale are set below. The shaft reuses
    // the same turn.
    Placement at = alongDirection(head, u);
    // The cone stands on the shaft and ends at the head.
    at.origin = head - headLength * u;
    at.scale = {headRadius, headRadius, headLength};
    if (c.fullDetail) {
        c.addMesh(c.cone, at, Faces::All, /*oneSided=*/true);
    } else {
        Vec3 base = at.origin, tip = head;
        if (c.detail.clipSegment(base, tip, headRadius)) {
            c.want.twoSided = false;
            c.drawPlaced(c.meshes.cone(polygonSidesFor(
                             headRadius * c.detail.segmentScale(base, tip, headRadius),
                             CONE_MINIMUM_SLICES, CONE_SLICES)),
                         at);
        }
    }
    // A shaft size of zero leaves the cone standing alone.
    if (!flat && shaft > 0.0) {
        at.origin = head - length * u;
        // The shaft stops at the cone's base. From z = 0 to z = 10 with a head length of 2, it
        // covers 0 to 8 and the cone 8 to 10.
        at.scale = {shaft, shaft, length - headLength};
        if (c.fullDetail) {
            c.addMesh(c.tube, at, Faces::All, /*oneSided=*/true);
        } else {
            Vec3 from = at.origin, to = head - headLength * u;
            if (c.detail.clipSegment(from, to, shaft)) {
                c.want.twoSided = false;
                c.drawPlaced(
                    c.meshes.tube(polygonSidesFor(shaft * c.detail.segmentScale(from, to, shaft),
                                                  TUBE_MINIMUM_SLICES, TUBE_SLICES)),
                    at);
            }
        }
    }
    fogOff();
}

void DrawPrimitives::drawAxes(bool arrowStyle, double axesLength, int projection) {
    Cache& c = *cache_;
    const double l = axesLength;
    // Red sits in the lowest byte, the order `setColour` unpacks, so these read backwards compared
    // with the usual RRGGBB.
    constexpr uint32_t RED = 0x0000FF, GREEN = 0x00FF00, BLUE = 0xFF0000;
    if (arrowStyle) {
        drawArrow({}, {l, 0, 0}, RED, -1, 0, projection, l);
        drawArrow({}, {0, l, 0}, GREEN, -1, 0, projection, l);
        drawArrow({}, {0, 0, l}, BLUE, -1, 0, projection, l);
        return;
    }
    c.want.lineWidth = 1.0f;
    c.beginImmediate();
    // `setColour` only records the colour, so it is also sent to OpenGL here. Unlike a switch, a
    // colour may change between `glBegin` and `glEnd`.
    auto colour = [&c](uint32_t rgb) {
        c.setColour(rgb);
        glColor4ubv(c.colour);
    };
    glBegin(GL_LINES);
    colour(RED);
    glVertex3d(0, 0, 0);
    glVertex3d(l, 0, 0);
    colour(GREEN);
    glVertex3d(0, 0, 0);
    glVertex3d(0, l, 0);
    colour(BLUE);
    glVertex3d(0, 0, 0);
    glVertex3d(0, 0, l);
    glEnd();

    // Arrow tips and the letters X, Y and Z, in units of the axes length.
    static constexpr double X_MARKS[][6] = {{1.1, 0.05, 0, 1.2, -0.05, 0},
                                            {1.2, 0.05, 0, 1.1, -0.05, 0},
                                            {1, 0, 0, 0.9, 0.1, 0},
                                            {1, 0, 0, 0.9, -0.1, 0}};
    // Each row holds the two ends of one line. The first three rows form the letter, its arms
    // meeting at 1.15, and the last two the arrow tip, running back from 1 to 0.9.
    static constexpr double Y_MARKS[][6] = {{-0.05, 1.2, 0, 0, 1.15, 0},
                                            {0.05, 1.2, 0, 0, 1.15, 0},
                                            {0, 1.15, 0, 0, 1.1, 0},
                                            {0, 1, 0, 0.1, 0.9, 0},
                                            {0, 1, 0, -0.1, 0.9, 0}};
    // This letter lies in the plane x = 0, with bars at z = 1.2 and z = 1.1 joined by a diagonal.
    static constexpr double Z_MARKS[][6] = {{0, -0.05, 1.2, 0, 0.05, 1.2},
                                            {0, 0.05, 1.2, 0, -0.05, 1.1},
                                            {0, -0.05, 1.1, 0, 0.05, 1.1},
                                            {0, 0, 1, 0, 0.1, 0.9},
                                            {0, 0, 1, 0, -0.1, 0.9}};
    // Takes a span because the tables differ in row count. With l = 10, the first X row runs from
    // (11, 0.5, 0) to (12, −0.5, 0).
    auto marks = [l](std::span<const double[6]> lines) {
        for (const auto& m : lines) {
            glVertex3d(m[0] * l, m[1] * l, m[2] * l);
            glVertex3d(m[3] * l, m[4] * l, m[5] * l);
        }
    };
    // No second `beginImmediate` is needed, since neither the switches nor the batch changed after
    // the first lines.
    glBegin(GL_LINES);
    colour(RED);
    marks(X_MARKS);
    colour(GREEN);
    marks(Y_MARKS);
    colour(BLUE);
    marks(Z_MARKS);
    glEnd();
}

void DrawPrimitives::drawCursorMarker(Vec3 k, uint32_t selectionColour, uint32_t backgroundColour) {
    // On a black background the selection colour may vanish: dark axis colours instead.
    const bool black = backgroundColour == 0;
    const uint32_t colours[3] = {black ? 0x000078u : selectionColour,
                                 black ? 0x007800u : selectionColour,
                                 black ? 0x780000u : selectionColour};
    // Each foot is the cursor with one coordinate set to zero, so its line to the cursor runs
    // parallel to that axis. For (2, −3, 4) the feet are (0, −3, 4), (2, 0, 4) and (2, −3, 0), and
    // only the second line is dashed.
    const Vec3 feet[3] = {{0, k.y, k.z}, {k.x, 0, k.z}, {k.x, k.y, 0}};
    const double coordinates[3] = {k.x, k.y, k.z};
    Cache& c = *cache_;
    for (int i = 0; i < 3; ++i) {
        c.setColour(colours[i]);
        c.want.lineWidth = 1.0f;
        const bool smooth = c.want.lineSmooth;
        const bool lit = c.want.lighting;
        c.want.lineSmooth = false;
        c.want.lighting = false;
        if (coordinates[i] < 0.0) {
            // The pattern alternates single bits, each stretched by the factor: at pixel scale 1
            // that is 5 pixels on and 5 off, at 2 it is 10 and 10. The factor is kept at 1 or more
            // for tiny scales. It is sent directly because `Switches` tracks only whether
            // stippling is on.
            glLineStipple(std::max(1, static_cast<int>(std::lround(5 * c.pixelScale))), 0x5555);
            c.want.lineStipple = true;
        }
        // Set before `beginImmediate` along with the line switches, because that one call serves
        // both the line and the dot at its foot.
        c.want.pointSize = 3.0f;
        c.beginImmediate();
        glBegin(GL_LINES);
        vertex(feet[i]);
        vertex(k);
        glEnd();
        glBegin(GL_POINTS);
        vertex(feet[i]);
        glEnd();
        c.want.lineSmooth = smooth;
        c.want.lighting = lit;
        // Cleared on every pass, so a negative coordinate does not leave the next axis's line
        // dashed.
        c.want.lineStipple = false;
    }
}

} // namespace kaln
