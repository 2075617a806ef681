// Circles as tori (solid) or as their own outline (flat), and arcs as chains of
// overlapping chords.

#include <algorithm>

#include "scene/drawn_geometry.h"
#include "view/primitives/primitive_state.h"

namespace kaln {

using namespace primitives;

// Shape 1 is the flat outline, drawn in immediate mode; any other shape is a solid ring. Solid
// rings go through the CPU batches in full-detail frames and through the served meshes otherwise.
void DrawPrimitives::drawCircle(Vec3 centre, double radius, Vec3 unitNormal, uint32_t colour,
                                int sizeIndex, int shapeIndex) {
    Cache& c = *cache_;
    c.setColour(colour);
    const int segments = circleChordCount(radius);
    if (shapeIndex == 1) {
        const float width = flatLineWidth(sizeIndex);
        c.want.twoSided = false;
        c.want.polygonMode = GL_LINE;
        if (width > 0.0f) {
            c.want.lineWidth = width;
            c.beginImmediate();
            const Placement at = alongDirection(centre, unitNormal);
            // The quad strips of a tube of radius 0 and one side, drawn as outlines: the
            // circle itself.
            const double m[16] = {
                at.r[0][0], at.r[1][0], at.r[2][0], 0, at.r[0][1], at.r[1][1], at.r[2][1], 0,
                at.r[0][2], at.r[1][2], at.r[2][2], 0, centre.x,   centre.y,   centre.z,   1};
            // m is column by column, as OpenGL reads it: the rotation, then the centre as
            // translation. It carries the ring that drawTorus builds around the origin in the xy
            // plane to the circle's place.
            glPushMatrix();
            glMultMatrixd(m);
            drawTorus(0.0, 1, radius, segments);
            glPopMatrix();
        }
        // Set back for the primitives that follow. The polygon mode stays GL_LINE, so filled
        // primitives have to ask for GL_FILL themselves.
        c.want.twoSided = true;
    } else {
        // Two-sided lighting off, by the one-sided mesh.
        c.want.polygonMode = GL_FILL;
        const double tubeRadius = solidTubeRadius(sizeIndex);
        if (segments > 0 && tubeRadius > 0.0 && c.fullDetail) {
            fillRing(segments, c.ringCos, c.ringSin);
            torusMesh(tubeRadius, CIRCLE_TUBE_SIDES, radius, segments, c.ringCos.data(),
                      c.ringSin.data(), c.torus);
            c.addMesh(c.torus, alongDirection(centre, unitNormal),
                      c.closedOpaqueFaces(centre, radius + tubeRadius), /*oneSided=*/true);
        } else if (segments > 0 && tubeRadius > 0.0) {
            const double outer = radius + tubeRadius;
            // The ball of radius `outer` encloses the whole ring, so a ring whose ball is out of
            // view needs no mesh.
            if (c.detail.ballInView(centre, outer)) {
                const double scale = c.detail.ballScale(centre, outer);
                // The minimum segment count is capped at `segments`, so the lower bound never
                // exceeds the upper one for circles with few chords.
                const TorusDivisions d = torusDivisionsFor(
                    tubeRadius * scale, outer * scale,
                    {CIRCLE_TUBE_MINIMUM.sides, std::min(CIRCLE_TUBE_MINIMUM.segments, segments)},
                    {CIRCLE_TUBE_SIDES, segments});
                const ServedTorus torus = c.meshes.torus(tubeRadius, radius, d, scale);
                c.want.twoSided = false;
                // A closed opaque ring: its back can show only where the near plane cuts it.
                c.drawPlaced(torus, alongDirection(centre, unitNormal),
                             /*frontOnly=*/c.beyondNearPlane(centre, outer));
            }
        }
    }
}

// `a` is the tube's radius. Each side of the tube is one quad strip running round the ring.
void DrawPrimitives::drawTorus(double a, int sides, double ringRadius, int segments) {
    if (segments <= 0 || sides <= 0)
        return;
    Cache& c = *cache_;
    c.beginImmediate();
    fillRing(segments, c.ringCos, c.ringSin);
    for (int i = 0; i < sides; ++i) {
        double cp[2];
        double sp[2];
        for (int k = 0; k < 2; ++k) {
            // Corners sit half a side off zero: four sides give 45, 135, 225 and 315 degrees, and
            // the modulo brings the last strip back to 45. With one side both edges fall on 180
            // degrees, so at radius 0 each quad collapses to a chord.
            const double phi = 2.0 * PI * ((i + k) % sides + 0.5) / sides;
            cp[k] = std::cos(phi);
            sp[k] = std::sin(phi);
        }
        glBegin(GL_QUAD_STRIP);
        // One step more than there are segments; the wrapped index reuses the first ring point
        // exactly, so the strip closes without a gap.
        for (int j = 0; j <= segments; ++j) {
            const std::size_t ring = static_cast<std::size_t>(j % segments);
            const double ct = c.ringCos[ring];
            const double st = c.ringSin[ring];
            // Taking the edge k = 1 first makes the quads counter-clockwise seen from outside the
            // tube; the reverse order would turn the faces inwards.
            for (int k = 1; k >= 0; --k) {
                glNormal3d(ct * cp[k], st * cp[k], sp[k]);
                const double r = ringRadius + a * cp[k];
                glVertex3d(r * ct, r * st, a * sp[k]);
            }
        }
        glEnd();
    }
}

// `axis1` serves as the arc's centre, since the radius is its distance from `start`. The angle is
// in radians, as radius times angle is used as the arc's length.
void DrawPrimitives::drawArc(Vec3 start, Vec3 axis1, Vec3 axis2, double angle, uint32_t colour,
                             int sizeIndex, int shapeIndex, int projection) {
    const double radius = distance(axis1, start);
    const int chords = arcChordCount(radius * angle);
    if (chords <= 0)
        return;
    const double step = angle / chords;
    Vec3 current = start;
    for (int i = 0; i < chords; ++i) {
        Vec3 next = current;
        rotateAboutAxis(axis1, axis2, current, step, next);
        // Inner chords have their ends moved by the overlap factor, while the last one ends on the
        // arc's own end point.
        const Vec3 end =
            i < chords - 1 ? pointAlong(current, next, ARC_CHORD_OVERLAP * distance(next, current))
                           : next;
        drawSegment(current, end, colour, sizeIndex, shapeIndex, projection);
        // Continues from the point on the arc, not from the drawn end, so the overlap does not add
        // up from chord to chord.
        current = next;
    }
}

} // namespace kaln
