#pragma once

#include <array>
#include <vector>

#include "model/elements/element.h"

namespace kaln {

constexpr int32_t LOCUS_POINT_SAMPLES = 500;
constexpr int32_t LOCUS_SEGMENT_SAMPLES = 200;
constexpr int32_t LOCUS_CIRCLE_SAMPLES = 100;
constexpr int32_t SURFACE_LOCUS_SIZE = 90;
constexpr int RING_POINTS = 51;

// The sample count a locus type records.
int32_t locusSampleCount(int32_t type);

struct LocusSample {
    double parameter = 0.0;
    Vec3 first;
    Vec3 second;
    PointPair axis;
    int32_t defined = 0;
};

using LocusRing = std::array<Vec3, RING_POINTS>;

// ET_LOCUS_OF_POINT, ET_LOCUS_OF_CIRCLE, ET_LOCUS_OF_SEGMENT.
class LocusElement : public Element {
  public:
    // With `allocate` clear (elements read from a file) the sample buffers are made by the
    // first computation, so a file cannot make the reader allocate far more than its size.
    LocusElement(int32_t type, int32_t parentCount, bool allocate = true);
    std::unique_ptr<Element> clone() const override {
        return std::make_unique<LocusElement>(*this);
    }
    void compute(ElementList& list, AngleUnit unit) override;
    void allocateBuffers();

    int32_t sampleCount;
    std::vector<LocusSample> samples; // sampleCount entries once allocated
    std::vector<LocusRing> rings;     // ET_LOCUS_OF_CIRCLE only

    LocusElement(const LocusElement&) = default;
};

struct SurfaceCell {
    Vec3 position;
    int32_t defined = 0;
};

// ET_LOCUS_OF_POINT_ON_SURFACE: the traced point over a grid of driver positions.
class SurfaceLocusElement : public Element {
  public:
    SurfaceLocusElement(int32_t type, int32_t parentCount, bool allocate = true);
    std::unique_ptr<Element> clone() const override {
        return std::make_unique<SurfaceLocusElement>(*this);
    }
    void compute(ElementList& list, AngleUnit unit) override;
    void allocateBuffers();

    int32_t rowCount = SURFACE_LOCUS_SIZE;
    int32_t columnCount = SURFACE_LOCUS_SIZE;
    std::vector<SurfaceCell> grid; // cell (i, j) at i * columnCount + j, once allocated

    SurfaceLocusElement(const SurfaceLocusElement&) = default;
};

} // namespace kaln
