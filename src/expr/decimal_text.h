#pragma once

#include <optional>
#include <string_view>

// Doubles to and from decimal text, the same on every platform and in every locale: the
// evaluator reads its numbers with `readDecimal`, the construction dump writes them with
// `writeShortest`. Where the standard library converts floating-point numbers
// (std::from_chars, std::to_chars) they do; where it does not (libc++ before 14, which the
// web build uses), the portable forms below take their place with the same results.

namespace kaln {

// Room `writeShortest` needs: "-2.2250738585072014e-308" and a little more.
inline constexpr int SHORTEST_TEXT_SIZE = 32;

// The value of `text`: decimal digits with at most one "." among them and, optionally, an
// exponent ("e" or "E", a sign, digits), rounded to the nearest double (ties to even) as
// std::from_chars rounds it. Nothing when the text is not of that form or its value is too
// large for a double or too small to be anything but 0.
std::optional<double> readDecimal(std::string_view text);

// Writes the shortest text that reads back to `v`, as std::to_chars(first, last, v) writes
// it (fixed or scientific, whichever is shorter, fixed on a tie), into `first`, which has
// SHORTEST_TEXT_SIZE chars; returns the end of the text. Not for infinities and NaNs.
char* writeShortest(char* first, double v);

// The portable forms, always built; tests hold them to the standard library's.
std::optional<double> portableReadDecimal(std::string_view text);
char* portableWriteShortest(char* first, double v);

} // namespace kaln
