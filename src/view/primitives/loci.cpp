// The sampled loci: the trace of a point, the surfaces swept by a segment or a circle, and
// the grid of a point moving on a surface. Consecutive samples are joined only across
// steps shorter than the jump that marks a discontinuity.

#include <algorithm>
#include <utility>

#include "scene/drawn_geometry.h"
#include "view/primitives/primitive_state.h"

namespace kaln {

using namespace primitives;

namespace {

Vec3 planeNormal(Vec3 a, Vec3 b, Vec3 c) {
    return planeUnitNormal(a, b, c).end;
}

} // namespace

// Shapes other than 0 and 1 draw nothing, and neither do fewer than two samples.
void DrawPrimitives::drawTrace(std::span<const LocusSample> samples, uint32_t colour, int sizeIndex,
                               int shapeIndex, int projection) {
    if (shapeIndex != 0 && shapeIndex != 1)
        return;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const LocusSample& previous = samples[i - 1];
        const LocusSample& current = samples[i];
        // A pair that is not joined leaves a gap only between its two samples; the trace resumes
        // with the next pair.
        if (!locusPointsJoined(previous.defined, current.defined, previous.first, current.first))
            continue;
        drawSegment(previous.first, traceStepEnd(previous.first, current.first, shapeIndex), colour,
                    sizeIndex, shapeIndex, projection);
    }
}

// Fills the strip between each two consecutive segments. The caller's blend wish is restored at
// the end, but the two-sided and fill settings stay as set here.
void DrawPrimitives::drawSweptSegments(std::span<const LocusSample> samples, uint32_t colour) {
    Cache& c = *cache_;
    const bool blending = c.want.blend;
    c.want.blend = true;
    c.want.twoSided = true;
    c.want.polygonMode = GL_FILL;
    c.setColour(colour);
    c.beginImmediate();
    glBegin(GL_TRIANGLES);
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const LocusSample& u = samples[i - 1];
        const LocusSample& v = samples[i];
        // Only the first end points are tested for a jump; the second ones may lie any distance
        // apart.
        if (!locusPointsJoined(u.defined, v.defined, u.first, v.first))
            continue;
        Vec3 u0 = u.first, u1 = u.second, v0 = v.first, v1 = v.second;
        // Segments that share their first point fan out from it: sweep from the other ends.
        if (distance(u0, v0) < DISTANCE_EPSILON) {
            // Both segments are swapped together, so matching ends stay paired. Unswapped, u0 and
            // v0 would coincide and the three points given to planeNormal would span no plane.
            std::swap(u0, u1);
            std::swap(v0, v1);
        }
        // One normal serves the whole strip, taken from three of its corners, even where the
        // fourth lies off their plane.
        normal(planeNormal(u0, u1, v0));
        // Each segment is divided by its own length: if u is 2 long and v is 4, both get the same
        // number of parts and those of v are twice as long.
        const double du = distance(u1, u0) / SWEPT_SEGMENT_PARTS;
        const double dv = distance(v1, v0) / SWEPT_SEGMENT_PARTS;
        Vec3 uj = u0, vj = v0;
        for (int j = 0; j < SWEPT_SEGMENT_PARTS; ++j) {
            const Vec3 uNext = pointAlong(u0, u1, (j + 1) * du);
            const Vec3 vNext = pointAlong(v0, v1, (j + 1) * dv);
            // Two triangles per part, sharing the edge from uNext to vj and wound the same way, so
            // both agree with the single normal.
            vertex(uj);
            vertex(uNext);
            vertex(vj);
            vertex(vNext);
            vertex(vj);
            vertex(uNext);
            uj = uNext;
            vj = vNext;
        }
    }
    glEnd();
    c.want.blend = blending;
}

void DrawPrimitives::drawSweptCircles(std::span<const LocusRing> rings,
                                      std::span<const LocusSample> samples, uint32_t colour) {
    Cache& c = *cache_;
    const bool blending = c.want.blend;
    c.want.blend = true;
    c.want.twoSided = true;
    c.want.polygonMode = GL_FILL;
    c.setColour(colour);
    c.beginImmediate();
    // Rings and samples are matched by index, and a surplus in either is ignored.
    const std::size_t count = std::min(rings.size(), samples.size());
    glBegin(GL_TRIANGLES);
    for (std::size_t i = 1; i < count; ++i) {
        const LocusRing& u = rings[i - 1];
        const LocusRing& v = rings[i];
        // The samples tell whether both rings are defined, while the jump is measured between the
        // first points of the rings alone.
        if (!locusPointsJoined(samples[i - 1].defined, samples[i].defined, u[0], v[0]))
            continue;
        // Writing k + 1 < size keeps an empty ring from wrapping the unsigned count. No quad joins
        // the last point to the first, so the band closes only where a ring's last point repeats
        // its first.
        for (std::size_t k = 0; k + 1 < u.size(); ++k) {
            normal(planeNormal(u[k], u[k + 1], v[k]));
            vertex(u[k]);
            vertex(u[k + 1]);
            vertex(v[k]);
            vertex(v[k + 1]);
            vertex(v[k]);
            vertex(u[k + 1]);
        }
    }
    glEnd();
    c.want.blend = blending;
}

// Cells are stored row by row. A span shorter than rows times columns draws nothing at all, so the
// lookups below stay within it.
void DrawPrimitives::drawSurfaceGrid(int rows, int columns, std::span<const SurfaceCell> grid,
                                     uint32_t colour) {
    if (rows < 2 || columns < 2 ||
        grid.size() < static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns))
        return;
    Cache& c = *cache_;
    const bool blending = c.want.blend;
    c.want.blend = true;
    c.want.twoSided = true;
    c.want.polygonMode = GL_FILL;
    c.setColour(colour);
    c.beginImmediate();
    auto cell = [&](int i, int j) -> const SurfaceCell& {
        // With 5 columns, cell (2, 3) is element 13.
        return grid[static_cast<std::size_t>(i * columns + j)];
    };
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < rows - 1; ++i) {
        for (int j = 0; j < columns - 1; ++j) {
            const SurfaceCell& a = cell(i, j);
            const SurfaceCell& b = cell(i, j + 1);
            // Within this loop `c` is a cell and hides the Cache of the same name; the `c.want`
            // after the loop is the cache again.
            const SurfaceCell& c = cell(i + 1, j);
            const SurfaceCell& d = cell(i + 1, j + 1);
            // A quad is left out whole if one corner is undefined or either diagonal reaches the
            // jump distance, so no triangle bridges a break in the surface.
            if (!a.defined || !b.defined || !c.defined || !d.defined ||
                distance(c.position, b.position) >= LOCUS_JUMP_DISTANCE ||
                distance(a.position, d.position) >= LOCUS_JUMP_DISTANCE)
                continue;
            // The four corners need not lie in one plane, so each triangle gets its own normal.
            // They meet along the diagonal from c to b.
            normal(planeNormal(a.position, c.position, b.position));
            vertex(a.position);
            vertex(c.position);
            vertex(b.position);
            normal(planeNormal(c.position, d.position, b.position));
            vertex(c.position);
            vertex(d.position);
            vertex(b.position);
        }
    }
    glEnd();
    c.want.blend = blending;
}

} // namespace kaln
