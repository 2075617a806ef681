#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

// Reading the numbers of the export commands' options.

namespace kaln {

// A whole number or a decimal, and nothing after it.
template <class T> bool parseNumber(std::string_view text, T& out) {
    T v{};
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
        return false;
    out = v;
    return true;
}

// "WxH" with both sides from 1 to `maxSide`.
inline bool parseFrameSize(std::string_view text, int maxSide, int& width, int& height) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return false;
    int w = 0;
    int h = 0;
    if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h) || w < 1 ||
        h < 1 || w > maxSide || h > maxSide)
        return false;
    width = w;
    height = h;
    return true;
}

} // namespace kaln
