#pragma once

#include <vector>

#include "model/elements/numbers.h"

// A picture drawn at a scale of the window it shows (an export at twice the window's size)
// keeps the texts anchored to the window where they were on it: their positions scale with
// the picture, while their sizes follow the scaled fonts the frame is drawn with.

namespace kaln {

class ElementList;

// Scales the window positions of the numbers, coordinates displays and texts of `list` by
// `scale` for as long as it lives, and puts every rectangle back as it was afterwards (the
// frame drawn meanwhile rewrites their extents).
class ScaledWindowAnchors {
  public:
    ScaledWindowAnchors(ElementList& list, double scale);
    ~ScaledWindowAnchors();
    ScaledWindowAnchors(const ScaledWindowAnchors&) = delete;
    ScaledWindowAnchors& operator=(const ScaledWindowAnchors&) = delete;

  private:
    struct Saved {
        LabelRect* rect;
        LabelRect was;
    };
    std::vector<Saved> saved_;
};

} // namespace kaln
