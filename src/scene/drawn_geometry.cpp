/*
 * Turns size indices, radii, lengths and locus samples into the measures that shapes are drawn
 * with. It is stateless arithmetic over fixed tables and limits: a number or an element goes in,
 * and a count, a point or a set of corners comes out. The locus queries stay within the samples
 * and rings the element holds, and polygon cleaning writes into a vector the caller owns.
 */
#include "scene/drawn_geometry.h"

#include <algorithm>
#include <cmath>

#include "geometry/vector_math.h"
#include "model/elements/loci.h"
#include "model/elements/planes.h"

namespace kaln {

namespace {

constexpr int SIZE_COUNT = 5;

constexpr float FLAT_POINT_SIZES[SIZE_COUNT] = {2.0f, 3.5f, 5.0f, 6.5f, 8.0f};
constexpr float SOLID_POINT_RADII[SIZE_COUNT] = {0.02f, 0.03f, 0.04f, 0.05f, 0.06f};
constexpr float FLAT_LINE_WIDTHS[SIZE_COUNT] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
constexpr float SOLID_TUBE_RADII[SIZE_COUNT] = {0.005f, 0.01f, 0.02f, 0.03f, 0.04f};
constexpr double PLANE_HALF_SIDES[SIZE_COUNT] = {1.0, 2.0, 5.0, 10.0, 30.0};

// Polygon vertices closer than this to their predecessor repeat it.
constexpr double POLYGON_VERTEX_MERGE = 0.0001;
constexpr double POLYGON_COORDINATE_SCALE = 1e8;

constexpr int CIRCLE_CHORDS_PER_UNIT = 25;
constexpr int MAX_CIRCLE_CHORDS = 1999;
constexpr int ARC_CHORDS_PER_UNIT = 10;
constexpr int MIN_ARC_CHORDS = 29;
constexpr int MAX_ARC_CHORDS = 199;

// An index outside the table draws with zero size.
template <class T> T bySize(const T (&table)[SIZE_COUNT], int sizeIndex) {
    return sizeIndex >= 0 && sizeIndex < SIZE_COUNT ? table[sizeIndex] : T{};
}

// Cut towards zero to 8 decimals, the integer part kept apart so that large coordinates
// do not lose precision in the scaling.
double truncateTo8Decimals(double x) {
    // With x = -1.234567891 the whole part is -1 and the scaled rest -23456789.1, which is cut to
    // -23456789 and gives -1.23456789.
    const double whole = std::trunc(x);
    return whole + std::trunc((x - whole) * POLYGON_COORDINATE_SCALE) / POLYGON_COORDINATE_SCALE;
}

} // namespace

float flatPointSize(int sizeIndex) {
    return bySize(FLAT_POINT_SIZES, sizeIndex);
}
float solidPointRadius(int sizeIndex) {
    return bySize(SOLID_POINT_RADII, sizeIndex);
}
float flatLineWidth(int sizeIndex) {
    return bySize(FLAT_LINE_WIDTHS, sizeIndex);
}
float solidTubeRadius(int sizeIndex) {
    return bySize(SOLID_TUBE_RADII, sizeIndex);
}
double planeHalfSide(int sizeIndex) {
    return bySize(PLANE_HALF_SIDES, sizeIndex);
}

// Radius 1 gives 50 chords and radius 0.5 gives 37, cut from 37.5. The cap of 1999 takes over from
// a radius of about 79, and a NaN radius gives 0.
int circleChordCount(double radius) {
    const double n = (radius + 1.0) * CIRCLE_CHORDS_PER_UNIT;
    // Compared before the conversion, which would overflow for a huge radius.
    if (!(n >= 1.0))
        return 0;
    if (n >= MAX_CIRCLE_CHORDS)
        return MAX_CIRCLE_CHORDS;
    return static_cast<int>(n);
}

// The length is cut to whole units first, so 3.7 gives 30 chords and 19.9 gives 190, while lengths
// below 3 take the minimum of 29. A negative or NaN length gives 29 too, so the result is never 0.
int arcChordCount(double arcLength) {
    if (!(arcLength >= 0.0))
        return MIN_ARC_CHORDS;
    // 10 chords per whole unit of length reach 200 from a length of 20 on.
    if (arcLength >= 20.0)
        return MAX_ARC_CHORDS;
    const int n = ARC_CHORDS_PER_UNIT * static_cast<int>(arcLength);
    return n < MIN_ARC_CHORDS ? MIN_ARC_CHORDS : n;
}

bool locusSamplesJoined(const LocusElement& locus, int i, int j) {
    const auto count = static_cast<int>(locus.samples.size());
    if (i < 0 || j < 0 || i >= count || j >= count)
        return false;
    const LocusSample& a = locus.samples[static_cast<std::size_t>(i)];
    const LocusSample& b = locus.samples[static_cast<std::size_t>(j)];
    if (locus.type == ET_LOCUS_OF_CIRCLE) {
        // The same index is used for rings and samples, so without a ring for each sample nothing
        // counts as joined.
        if (locus.rings.size() != locus.samples.size())
            return false;
        return locusPointsJoined(a.defined, b.defined, locus.rings[static_cast<std::size_t>(i)][0],
                                 locus.rings[static_cast<std::size_t>(j)][0]);
    }
    return locusPointsJoined(a.defined, b.defined, a.first, b.first);
}

// The count is raised to 0 before the cast, since a negative one would turn into a huge unsigned
// number. The span borrows the locus's storage and must not outlive a change to its samples.
std::span<const LocusSample> drawnLocusSamples(const LocusElement& locus) {
    return {
        locus.samples.data(),
        std::min(locus.samples.size(), static_cast<std::size_t>(std::max(locus.sampleCount, 0)))};
}

Vec3 traceStepEnd(Vec3 previous, Vec3 current, int shape) {
    return shape == 0
               ? pointAlong(previous, current, TRACE_STEP_OVERLAP * distance(previous, current))
               : current;
}

std::array<Vec3, 4> planeSquareCorners(const PlaneElement& plane) {
    const PlanePoints& pp = plane.planePoints;
    // Half diagonal: the square's half side is the table value.
    const double d = planeHalfSide(plane.size) * std::sqrt(2.0);
    const PointPair n = planeUnitNormal(pp.p0, pp.p1, pp.p2);
    // w is one unit from p0, square to p0-p1, so the two give the directions of the diagonals.
    // Size 0, with half side 1, puts the corners about 1.414 from p0, in order round the square.
    const Vec3 w = pp.p0 + unitCross({pp.p0, pp.p1}, n).end;
    return {pointAlong(pp.p0, pp.p1, d), pointAlong(pp.p0, w, d), pointAlong(pp.p0, pp.p1, -d),
            pointAlong(pp.p0, w, -d)};
}

void cleanPolygonVertices(std::span<const Vec3> vertices, std::vector<std::array<double, 3>>& out) {
    out.clear();
    if (vertices.empty())
        return;
    auto keep = [&out](Vec3 v) {
        out.push_back(
            {truncateTo8Decimals(v.x), truncateTo8Decimals(v.y), truncateTo8Decimals(v.z)});
    };
    keep(vertices[0]);
    // The distance is taken between uncut coordinates and from the predecessor in the input,
    // whether or not that one was kept.
    for (std::size_t j = 1; j < vertices.size(); ++j)
        if (distance(vertices[j], vertices[j - 1]) > POLYGON_VERTEX_MERGE)
            keep(vertices[j]);
    if (vertices.size() > 1 && distance(vertices.back(), vertices.front()) <= POLYGON_VERTEX_MERGE)
        out.pop_back();
}

} // namespace kaln
