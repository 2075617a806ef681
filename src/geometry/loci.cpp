/*
 * Fixes the sample storage of locus elements at construction, with sizes chosen by element type; a
 * type that is no locus gets zero samples.
 */
#include "geometry/loci.h"

namespace kaln {

int32_t locusSampleCount(int32_t type) {
    switch (type) {
    case ET_LOCUS_OF_POINT: return LOCUS_POINT_SAMPLES;
    case ET_LOCUS_OF_SEGMENT: return LOCUS_SEGMENT_SAMPLES;
    case ET_LOCUS_OF_CIRCLE: return LOCUS_CIRCLE_SAMPLES;
    default: return 0;
    }
}

// Members initialise in declaration order, so sampleCount must be declared before samples and
// rings, which take their size from it.
LocusElement::LocusElement(int32_t type_, int32_t parentCount_)
    : Element(type_, parentCount_), sampleCount(locusSampleCount(type_)),
      samples(static_cast<std::size_t>(sampleCount)),
      rings(type_ == ET_LOCUS_OF_CIRCLE ? static_cast<std::size_t>(sampleCount) : 0) {}

SurfaceLocusElement::SurfaceLocusElement(int32_t type_, int32_t parentCount_)
    : Element(type_, parentCount_),
      grid(static_cast<std::size_t>(SURFACE_LOCUS_SIZE * SURFACE_LOCUS_SIZE)) {}

void LocusElement::compute(ElementList&, AngleUnit) { defined = 0; }

void SurfaceLocusElement::compute(ElementList&, AngleUnit) { defined = 0; }

} // namespace kaln
