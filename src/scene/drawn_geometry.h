#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/vector_math.h"

// The sizes and subdivisions that drawing and picking share, so that what is hit is what is
// shown: size tables by size index, chord counts of circles and arcs, the square drawn for
// a plane.

namespace kaln {

// Alpha of the unlit transparent primitives (plane squares, spheres) out of 255, and the
// diffuse material alphas lit surfaces take while they draw.
inline constexpr uint8_t SURFACE_COLOUR_ALPHA = 240;
inline constexpr float SPHERE_DIFFUSE_ALPHA = 0.8f;
inline constexpr float POLYGON_DIFFUSE_ALPHA = 0.98f;

class LocusElement;
struct LocusSample;
class PlaneElement;

float flatPointSize(int sizeIndex);    // pixels
float solidPointRadius(int sizeIndex); // scene units
float flatLineWidth(int sizeIndex);    // pixels
float solidTubeRadius(int sizeIndex);  // scene units
double planeHalfSide(int sizeIndex);   // scene units

// Lines are drawn this far to each side of their first point, rays this far from it.
inline constexpr double LINE_HALF_LENGTH = 49.0;

// Arc chords are lengthened by this factor, and solid trace steps by the next, so that
// consecutive tubes overlap instead of leaving gaps at the joints.
inline constexpr double ARC_CHORD_OVERLAP = 1.08;
inline constexpr double TRACE_STEP_OVERLAP = 1.05;

// An arrow's head: its length and radius for a vector. An axis's head is a tenth of its
// length, its radius half that, and its shaft's radius a fiftieth of the axes length.
inline constexpr double ARROW_HEAD_LENGTH = 0.3;
inline constexpr double ARROW_HEAD_RADIUS = 0.1;
inline constexpr double AXIS_HEAD_DIVISOR = 10.0;
inline constexpr double AXIS_SHAFT_FRACTION = 0.02;

// Chords of a drawn circle of radius r, and of a drawn arc of length L.
int circleChordCount(double radius);
int arcChordCount(double arcLength);

// Consecutive locus samples this far apart or more are a jump of the locus, left open.
inline constexpr double LOCUS_JUMP_DISTANCE = 19.0;

// Whether two locus samples are one piece: both defined and their points closer than
// LOCUS_JUMP_DISTANCE. Drawing joins consecutive samples by it and picking tests the same.
inline bool locusPointsJoined(bool definedA, bool definedB, Vec3 a, Vec3 b) {
    return definedA && definedB && distance(a, b) < LOCUS_JUMP_DISTANCE;
}

// Whether samples i and j of a locus are joined: locusPointsJoined of their first points (for
// a circle locus the first points of their rings).
bool locusSamplesJoined(const LocusElement& locus, int i, int j);

// The samples a locus draws: those it holds, no more than its sample count.
std::span<const LocusSample> drawnLocusSamples(const LocusElement& locus);

// Where a traced point's step from `previous` to `current` ends: a solid trace (shape 0)
// reaches a little beyond, so that consecutive tubes overlap instead of leaving gaps.
Vec3 traceStepEnd(Vec3 previous, Vec3 current, int shape);

// A swept segment is drawn as this many strips between consecutive samples.
inline constexpr int SWEPT_SEGMENT_PARTS = 10;

// The four corners of the square drawn for a plane (they are stored in the element's
// corners by drawing and read by its hit test).
std::array<Vec3, 4> planeSquareCorners(const PlaneElement& plane);

// Polygon vertices as they go to the tessellator: each within 0.0001 of its predecessor is
// dropped, the last one too when it closes onto the first, and every coordinate is cut
// towards zero to 8 decimals.
void cleanPolygonVertices(std::span<const Vec3> vertices, std::vector<std::array<double, 3>>& out);

} // namespace kaln
