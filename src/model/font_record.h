#pragma once

#include <array>
#include <cstdint>

namespace kaln {

// A logical font description as the construction file keeps it (the layout of the
// Windows LOGFONTA record); the colour that follows it in the file is the element's colour.
struct FontRecord {
    int32_t height = -13; // negative: character height in pixels at 96 dpi
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 400;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    std::array<char, 32> faceName{'A', 'r', 'i', 'a', 'l'};

    friend bool operator==(const FontRecord&, const FontRecord&) = default;
};

} // namespace kaln
