/*
 * Computes one expression given as command words and prints its value as one line on stdout. The
 * words are read first, in a single pass that fills the expression, the angle unit and the
 * optional number of decimals; only then is the expression evaluated and the result turned into
 * text. Bad words end the run early with a reason on stderr and exit code 2, while an expression
 * that cannot be evaluated prints "error" on stdout and exits with 1.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/command_line.h"
#include "expr/expression.h"
#include "expr/number_format.h"

namespace kaln {

namespace {

constexpr int EXIT_EVALUATION_FAILED = 1;
constexpr int EXIT_BAD_OPTIONS = 2;
constexpr int LARGEST_DECIMALS = 100;

std::optional<AngleUnit> unitNamed(std::string_view name) {
    if (name == "rad")
        return Radians;
    if (name == "deg")
        return Degrees;
    if (name == "grad")
        return Grads;
    return std::nullopt;
}

// The number must take up the whole text: "3.5" stops at the point and is refused, as are an empty
// text, a value too large for an int, and 101.
std::optional<int> decimalsNamed(std::string_view text) {
    int decimals = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, decimals);
    if (error != std::errc{} || stop != end || decimals < 0 || decimals > LARGEST_DECIMALS)
        return std::nullopt;
    return decimals;
}

// The shortest text that reads back to the same value; whole numbers without an exponent or
// a fraction, so 2^6 prints as 64.
std::string shortestText(double value) {
    // In fixed notation a finite double has at most 309 digits before the point and a sign, so the
    // conversion always fits and its error code needs no check.
    char buffer[400];
    const bool integral = std::isfinite(value) && value == std::trunc(value);
    const auto result =
        integral ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                 : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

int badOptions(const char* message, const std::string& word) {
    std::fprintf(stderr, "kaln3d --eval: %s%s\n", message, word.c_str());
    return EXIT_BAD_OPTIONS;
}

} // namespace

int runEvalCommand(const std::vector<std::string>& args) {
    std::optional<std::string> expression;
    AngleUnit unit = Degrees;
    std::optional<int> decimals;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--unit" || word == "--decimals") {
            if (i + 1 == args.size())
                return badOptions("missing value after ", word);
            // Steps onto the value, so that the loop's own increment moves past both words. A
            // repeated option replaces the earlier value.
            const std::string& value = args[++i];
            if (word == "--unit") {
                const std::optional<AngleUnit> named = unitNamed(value);
                if (!named)
                    return badOptions("unit must be rad, deg or grad, not ", value);
                unit = *named;
            } else {
                decimals = decimalsNamed(value);
                if (!decimals)
                    return badOptions("decimals must be a whole number from 0 to 100, not ", value);
            }
        } else if (!expression) {
            expression = word;
        } else {
            return badOptions("unexpected argument ", word);
        }
    }
    if (!expression)
        return badOptions("missing expression", "");

    double value = 0.0;
    if (!evaluateExpression(*expression, unit, value)) {
        std::printf("error\n");
        return EXIT_EVALUATION_FAILED;
    }
    const std::string text = decimals ? formatNumber(value, *decimals) : shortestText(value);
    std::printf("%s\n", text.c_str());
    return 0;
}

} // namespace kaln
