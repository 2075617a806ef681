#pragma once

#include <string>

#include "expr/angle_unit.h"

namespace kaln {

// The value of the constant PI in expressions, and the angle factors derived from it.
inline constexpr double PI_CONSTANT = 3.141592653589793;
inline constexpr double DEGREES_PER_RADIAN = 180.0 / PI_CONSTANT;
inline constexpr double GRADS_PER_RADIAN = 200.0 / PI_CONSTANT;

// The display text of a number: `decimals` digits after a "." for magnitudes up to 10^7,
// three significant digits and an exponent ("2.50E8") above.
std::string formatNumber(double x, int decimals);

// An angle given in `unit` converted to radians; an unknown unit counts as radians.
double angleToRadians(double x, AngleUnit unit);

} // namespace kaln
