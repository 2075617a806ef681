#pragma once

#include "geometry/vec3.h"
#include "scene/camera.h"

// How finely a quadric is subdivided for the size it has on screen. A polygon of n sides
// inscribed in a circle of r pixels strays at most r (1 − cos(π/n)) from it; a primitive
// gets the fewest subdivisions that keep its silhouette within half a pixel of the true
// shape, and so of the silhouette of the fixed mesh, which is inscribed too. Never more
// than the fixed counts: a primitive too large for the rule keeps its fixed mesh.

namespace kaln {

inline constexpr double SILHOUETTE_TOLERANCE_PIXELS = 0.5;

// Fewest sides n, minSides ≤ n ≤ fixedSides, with radius (1 − cos(π/n)) within tolerance.
int polygonSidesFor(double radiusPixels, int minSides, int fixedSides);

struct SphereDivisions {
    int slices = 0;
    int stacks = 0;
    friend bool operator==(const SphereDivisions&, const SphereDivisions&) = default;
};

// The fewest slices × stacks (each between its minimum and its fixed count) whose faces
// stay within tolerance of a sphere of `radiusPixels`: a face between two slices and two
// stacks lies at least cos(π/slices) cos(π/(2 stacks)) radii from the centre.
SphereDivisions sphereDivisionsFor(double radiusPixels, SphereDivisions minimum,
                                   SphereDivisions fixed);

struct TorusDivisions {
    int sides = 0;    // around the tube
    int segments = 0; // around the ring
    friend bool operator==(const TorusDivisions&, const TorusDivisions&) = default;
};

// The fewest sides × segments of a circle's tube of `tubePixels` radius on a ring reaching
// `outerPixels` from its centre: the tube polygon and the ring's chords stray by
// tube (1 − cos(π/sides)) + outer (1 − cos(π/segments)) together.
TorusDivisions torusDivisionsFor(double tubePixels, double outerPixels, TorusDivisions minimum,
                                 TorusDivisions fixed);

// Pixels per scene unit where a primitive is magnified most, for one frame's transform: at
// its nearest depth and, in central projection, as far off the view axis as the view
// reaches (off the axis a small displacement shows up to √(1 + tan² x + tan² y) larger).
class DetailScale {
  public:
    DetailScale() = default;
    explicit DetailScale(const SceneTransform& transform);

    // Whether any of the ball can lie in the view volume.
    bool ballInView(Vec3 centre, double radius) const;
    // The largest pixels per unit over the ball; infinite when it reaches the near plane.
    double ballScale(Vec3 centre, double radius) const;

    // The largest pixels per unit across the outline of a sphere, where the lines of sight
    // touch it: only there does a face straying inside the sphere move what is seen of its
    // edge. A point at distance L from the eye on a line of sight θ off the view axis moves
    // f / (L cos² θ) pixels per unit across that line. Infinite when the sphere reaches the
    // near plane.
    double sphereOutlineScale(Vec3 centre, double radius) const;

    // The part of segment a–b within `margin` of the view volume, in place; false when
    // there is none.
    bool clipSegment(Vec3& a, Vec3& b, double margin) const;
    // The largest pixels per unit over a tube of radius `margin` around a clipped segment.
    double segmentScale(Vec3 a, Vec3 b, double margin) const;

  private:
    double eyeDepth(Vec3 p) const; // distance in front of the eye
    double scaleAtDepth(double depth, double offAxisX, double offAxisY) const;

    bool parallel_ = false;
    double pixelsPerUnit_ = 1.0; // at depth 1 (central) or anywhere (parallel)
    double tanX_ = 1.0;          // half the view's width and height at depth 1
    double tanY_ = 1.0;
    double near_ = 0.0;
    Vec3 rows_[3]{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}; // world to eye rotation
    Vec3 translation_;
    // The six planes of the view volume, normals inward and of unit length: n·p + d ≥ 0.
    Vec3 planeNormals_[6];
    double planeOffsets_[6]{};
};

} // namespace kaln
