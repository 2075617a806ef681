#pragma once

#include <string_view>
#include <vector>

#include "model/element_list.h"
#include "model/elements/numbers.h"

// What each frame of an animation shows: a parameter swept from one end of its range to the
// other (and back, for a loop), or the view turned once about the vertical axis as the
// automatic rotation turns it.

namespace kaln {

inline constexpr int MIN_ANIMATION_FRAMES = 2;
inline constexpr int MAX_ANIMATION_FRAMES = 1000;

// The parameter's value in each of `frames` frames: from `from` to `to`, both ends included;
// with `andBack` a loop that goes from `from` to `to` and back, `to` in the middle frame (or
// the two middle ones) and the last frame one step before `from`, where the loop starts again.
std::vector<double> sweepValues(double from, double to, int frames, bool andBack);

// The view's turn in each of `frames` frames of one full turn from `start`: equal steps, in the
// automatic rotation's sense (`reverse` turns the other way); the last frame is one step before
// the first, so the loop closes.
std::vector<double> turnAngles(double start, int frames, bool reverse);

// The parameter named `name`, compared without blanks at the ends and without one trailing
// "=" on either side (numbers' names usually end with "="); null when there is none.
ParameterElement* findParameter(const ElementList& list, std::string_view name);

// The name as the parameter dialog's title shows it: trimmed, without one trailing "=".
std::string parameterTitleName(std::string_view name);

} // namespace kaln
