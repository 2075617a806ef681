#pragma once

#include <string_view>

#include "model/font_record.h"

// What the field descriptions of the construction file (model/element_fields.h) share with
// the other records stored in the same layout: the name of a field only the file holds, and
// the font record, which the settings store keeps byte for byte as the file does.

namespace kaln {

// The name of a field that only the file holds.
struct FileOnly {
    std::string_view name;
};
constexpr FileOnly fileOnly(std::string_view name) {
    return {name};
}

// A font record and the colour that follows it: 64 bytes.
template <class Io> void fontFields(Io& io, auto& font, auto& colour) {
    io.i32(fileOnly("height"), font.height);
    io.i32(fileOnly("width"), font.width);
    io.i32(fileOnly("escapement"), font.escapement);
    io.i32(fileOnly("orientation"), font.orientation);
    io.i32(fileOnly("weight"), font.weight);
    io.u8(fileOnly("italic"), font.italic);
    io.u8(fileOnly("underline"), font.underline);
    io.u8(fileOnly("strikeOut"), font.strikeOut);
    io.u8(fileOnly("charSet"), font.charSet);
    io.u8(fileOnly("outPrecision"), font.outPrecision);
    io.u8(fileOnly("clipPrecision"), font.clipPrecision);
    io.u8(fileOnly("quality"), font.quality);
    io.u8(fileOnly("pitchAndFamily"), font.pitchAndFamily);
    io.faceName(fileOnly("faceName"), font.faceName);
    io.u32(fileOnly("colour"), colour);
}

} // namespace kaln
