/*
 * Computes loci by moving a driver element through a range, recomputing what depends on it and
 * recording where the traced element ends up each time. The sweep works on the live element list
 * rather than on a copy, so the driver's parameter or position and the marks in the list are
 * shared state during a computation. Both compute methods therefore finish by putting the driver
 * back and recomputing the marked elements once more. Curve loci step one parameter, while surface
 * loci place the driver on a grid over a parallelogram.
 */
#include "model/elements/loci.h"

#include "geometry/vector_math.h"
#include "model/element_list.h"
#include "model/elements/circles.h"
#include "model/elements/numbers.h"
#include "model/elements/parents.h"
#include "model/elements/points.h"
#include "model/elements/polygons.h"
#include "model/elements/straight.h"

namespace kaln {

namespace {

// Half the length a point on a line runs to each side of the line's first point, and the
// length it runs along a ray, in scene units.
constexpr double LINE_SWEEP_LENGTH = 49.0;
// A ring has 50 distinct vertices; the 51st entry repeats the first to close it.
constexpr int RING_STEPS = RING_POINTS - 1;
constexpr double PARALLELOGRAM_EPSILON = 1e-8;

// How a curve locus moves its driver: the driver's parameter at sample i is
// start + i * step.
struct Sweep {
    double start = 0.0;
    double step = 0.0;
};

// Dividing by samples - 1 makes the last sample land on the end of the range, so the caller must
// rule out fewer than two samples first. A parameter from 0 to 10 with 500 samples steps by
// 10/499, and sample 499 gives 10.
bool curveSweep(const Element& driver, int32_t samples, Sweep& sweep) {
    const double last = static_cast<double>(samples - 1);
    if (driver.type == ET_PARAMETER) {
        const auto& p = static_cast<const ParameterElement&>(driver);
        sweep = {p.min, (p.max - p.min) / last};
        return true;
    }
    if (driver.type != ET_POINT_ON_ELEMENT)
        return false;
    const Element* carrier = driver.parent(0);
    switch (carrier->kind) {
    case EK_LINE: {
        // A point on a line stores its parameter as a multiple of the distance between the line's
        // two points, so the scene length is divided by that distance. With the points 7 units
        // apart c is 7, and the driver runs from -7 to 7, which is 49 units to each side.
        const double c = LINE_SWEEP_LENGTH / pairLength(lineOf(carrier));
        sweep = {-c, 2.0 * c / last};
        return true;
    }
    case EK_RAY: sweep = {0.0, LINE_SWEEP_LENGTH / pairLength(lineOf(carrier)) / last}; return true;
    // On a circle the parameter is an angle, so the last sample falls on the first one again and
    // closes the curve.
    case EK_CIRCLE: sweep = {0.0, FULL_TURN / last}; return true;
    case EK_VECTOR:
    case EK_SEGMENT:
    // Here the parameter is a fraction of the whole segment or arc.
    case EK_ARC: sweep = {0.0, 1.0 / last}; return true;
    default: return false;
    }
}

// Returns a reference to the driver's own field, so assigning to it moves the driver. The casts
// rely on curveSweep having accepted the driver's type beforehand.
double& driverParameter(Element& driver) {
    if (driver.type == ET_PARAMETER)
        return static_cast<ParameterElement&>(driver).value;
    return static_cast<PointOnElement&>(driver).parameterU;
}

Vec3 unitOf(const PointPair& axis) {
    return normalize(axis).end;
}

} // namespace

// The 0 for other types makes LocusElement::compute mark the locus undefined.
int32_t locusSampleCount(int32_t type) {
    switch (type) {
    case ET_LOCUS_OF_POINT: return LOCUS_POINT_SAMPLES;
    case ET_LOCUS_OF_SEGMENT: return LOCUS_SEGMENT_SAMPLES;
    case ET_LOCUS_OF_CIRCLE: return LOCUS_CIRCLE_SAMPLES;
    default: return 0;
    }
}

LocusElement::LocusElement(int32_t type_, int32_t parentCount_, bool allocate)
    : Element(type_, parentCount_), sampleCount(locusSampleCount(type_)) {
    if (allocate)
        allocateBuffers();
}

void LocusElement::allocateBuffers() {
    samples.assign(static_cast<std::size_t>(sampleCount), LocusSample{});
    rings.assign(type == ET_LOCUS_OF_CIRCLE ? static_cast<std::size_t>(sampleCount) : 0,
                 LocusRing{});
}

SurfaceLocusElement::SurfaceLocusElement(int32_t type_, int32_t parentCount_, bool allocate)
    : Element(type_, parentCount_) {
    if (allocate)
        allocateBuffers();
}

void SurfaceLocusElement::allocateBuffers() {
    // Both factors are widened before multiplying, so the product is not formed in 32-bit
    // integers. The default size gives 90 * 90 = 8100 cells.
    grid.assign(static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(columnCount),
                SurfaceCell{});
}

void LocusElement::compute(ElementList& list, AngleUnit unit) {
    defined = 1;
    Element& traced = *parent(0);
    Element& driver = *parent(1);
    Sweep sweep;
    // The count is tested first because curveSweep divides by one less than it.
    if (sampleCount < 2 || !curveSweep(driver, sampleCount, sweep)) {
        defined = 0;
        return;
    }
    if (static_cast<int32_t>(samples.size()) < sampleCount)
        allocateBuffers(); // once, for a locus read from a file
    double& parameter = driverParameter(driver);
    const double remembered = parameter;
    list.markDependents(&driver, true);

    const bool circles = type == ET_LOCUS_OF_CIRCLE && rings.size() == samples.size();
    bool havePrevious = false;
    PointPair previousAxis;
    for (int32_t i = 0; i < sampleCount; ++i) {
        LocusSample& sample = samples[static_cast<std::size_t>(i)];
        parameter = sweep.start + i * sweep.step;
        sample.parameter = parameter;
        list.recomputeMarked(unit);
        // Definedness is kept per sample, so a stretch where the traced element does not exist
        // becomes a gap and the locus itself stays defined.
        sample.defined = traced.defined;
        if (!traced.defined) {
            // After a gap the next ring starts afresh at its circle's own start point instead of
            // being aligned with a ring from before the gap.
            havePrevious = false;
            continue;
        }
        switch (traced.kind) {
        case EK_POINT: sample.first = positionOf(&traced); break;
        case EK_VECTOR:
        case EK_SEGMENT: {
            const auto& s = static_cast<const StraightElement&>(traced);
            sample.first = s.first;
            sample.second = s.second;
            break;
        }
        case EK_CIRCLE: {
            const auto& c = static_cast<const CircleElement&>(traced);
            sample.first = c.centre;
            sample.second = c.startPoint;
            sample.axis = c.axis;
            break;
        }
        default: break;
        }
        if (!circles || traced.kind != EK_CIRCLE)
            continue;

        // Consecutive rings start at nearest points and turn the same way, so the tube
        // between them does not twist.
        LocusRing& ring = rings[static_cast<std::size_t>(i)];
        // For sample 0 this refers to the ring itself, which does no harm because havePrevious is
        // still false then and the reference is not read.
        const LocusRing& before = rings[static_cast<std::size_t>(i > 0 ? i - 1 : 0)];
        PointPair axis = sample.axis;
        Vec3 start = sample.second;
        if (havePrevious) {
            double dist = 0.0;
            nearestPointOnCircle(before[0], sample.first, sample.second, axis.start, axis.end, dist,
                                 start);
            // More than a quarter turn between the unit axes: the circle flipped its normal.
            if (dot(unitOf(axis), unitOf(previousAxis)) < 0.0)
                axis.end = axis.start - (axis.end - axis.start);
        }
        regularPolygonVertices(RING_STEPS, sample.first, start, axis.start, axis.end, ring.data());
        ring[RING_STEPS] = ring[0];
        // The corrected axis is remembered, not the recorded one, so a flip is judged against the
        // direction the last ring was really built with.
        previousAxis = axis;
        havePrevious = true;
    }

    // Without this restore and the recomputation after it, the drawing would stay as it was at the
    // last sample.
    parameter = remembered;
    list.recomputeMarked(unit);
}

void SurfaceLocusElement::compute(ElementList& list, AngleUnit unit) {
    defined = 1;
    Element& traced = *parent(0);
    Element& driverElement = *parent(1);
    if (driverElement.type != ET_POINT_ON_ELEMENT || driverElement.parent(0)->kind != EK_POLYGON ||
        rowCount < 2 || columnCount < 2) {
        defined = 0;
        return;
    }
    auto& driver = static_cast<PointOnElement&>(driverElement);
    const auto& carrier = static_cast<const PolygonElement&>(*driver.parent(0));
    if (carrier.vertexCount != 4 || carrier.vertices.size() < 4) {
        defined = 0;
        return;
    }
    const Vec3 p0 = carrier.vertices[0], p1 = carrier.vertices[1], p2 = carrier.vertices[2],
               p3 = carrier.vertices[3];
    // In a parallelogram p1 + p3 - p0 equals p2. The corners (0,0), (1,0), (1,1), (0,1) pass,
    // since (1,0) + (0,1) - (0,0) is (1,1).
    if (distance(p0 + (p1 - p0) + (p3 - p0), p2) > PARALLELOGRAM_EPSILON) {
        defined = 0;
        return;
    }

    if (grid.size() < static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(columnCount))
        allocateBuffers(); // once, for a locus read from a file

    // The driver is placed directly, so it must not be recomputed from its parameters.
    list.markDependents(&driver, true);
    driver.mark = 0;
    const double a = distance(p1, p0), b = distance(p2, p1);
    // Both directions start at p1, so row 0, column 0 is p1, the last row reaches p0 and the last
    // column reaches p2.
    const Vec3 e1 = unitVector(p0 - p1).end, e2 = unitVector(p2 - p1).end;
    for (int32_t i = 0; i < rowCount; ++i) {
        for (int32_t j = 0; j < columnCount; ++j) {
            driver.position = p1 + (i * a / (rowCount - 1)) * e1 + (j * b / (columnCount - 1)) * e2;
            list.recomputeMarked(unit);
            SurfaceCell& cell = grid[static_cast<std::size_t>(i * columnCount + j)];
            cell.defined = traced.defined;
            // The position is copied even when the traced point is undefined, so readers must test
            // the cell's flag first.
            cell.position = positionOf(&traced);
        }
    }
    // With the mark set again, the last recomputation rebuilds the driver's position from its own
    // parameters, which the sweep left untouched.
    driver.mark = 1;
    list.recomputeMarked(unit);
}

} // namespace kaln
