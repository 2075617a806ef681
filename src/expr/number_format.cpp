#include "expr/number_format.h"

#include <cmath>
#include <cstdio>

namespace kaln {

namespace {

// Above this magnitude fixed-point text would outgrow a label.
constexpr double LARGEST_FIXED_POINT = 10'000'000.0;

std::string printed(const char* format, int precision, double x) {
    const int length = std::snprintf(nullptr, 0, format, precision, x);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, precision, x);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// g[0] "." g[1] g[2] "E" (L - 1), the digits cut rather than rounded.
std::string scientific(double magnitude) {
    const std::string digits = printed("%.*f", 0, magnitude);
    if (!std::isfinite(magnitude) || digits.size() < 3)
        return digits;
    return digits.substr(0, 1) + "." + digits.substr(1, 2) + "E" +
           std::to_string(digits.size() - 1);
}

} // namespace

std::string formatNumber(double x, int decimals) {
    if (decimals < 0)
        decimals = 0;
    const double magnitude = std::fabs(x);
    const std::string body = magnitude > LARGEST_FIXED_POINT ? scientific(magnitude)
                                                             : printed("%.*f", decimals, magnitude);
    // The sign stays visible even when every shown digit is zero (-0.0000).
    return x < 0.0 ? "-" + body : body;
}

double angleToRadians(double x, AngleUnit unit) {
    switch (unit) {
    case Degrees: return x * (1.0 / DEGREES_PER_RADIAN);
    case Grads: return x * (1.0 / GRADS_PER_RADIAN);
    default: return x;
    }
}

} // namespace kaln
