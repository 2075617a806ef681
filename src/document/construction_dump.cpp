/*
 * Turns a construction into JSON text: the header's settings, the camera and then every element of
 * the list with its common and class fields. Json appends to one string and decides from three
 * flags what goes between items, so callers only name keys and values. JsonFields sits on top of
 * it as the visitor that classFields calls for each element, choosing the JSON form by the field's
 * type. The list is renumbered first, because elements name their parents by index.
 */
#include "document/construction_dump.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "document/element_fields.h"
#include "expr/decimal_text.h"
#include "model/elements/arcs.h"
#include "model/elements/circles.h"
#include "model/elements/loci.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/points.h"
#include "model/elements/polygons.h"
#include "model/elements/polyhedra.h"
#include "model/elements/regular_polygons.h"
#include "model/elements/spheres.h"
#include "model/elements/straight.h"
#include "model/elements/texts.h"

namespace kaln {

namespace {

// Writes JSON into a string; commas are placed by the writer.
class Json {
  public:
    std::string text;

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    // The flag is set after the name is written, so that the value's own separate() adds no comma
    // between the two.
    void key(std::string_view k) {
        separate();
        string(k);
        text += ": ";
        afterKey_ = true;
    }
    // The next item starts on a new line.
    void newline() { newline_ = true; }

    void number(double v) {
        separate();
        // Applies to coordinates too: a point with an infinite x is written as null followed by
        // its y and z.
        if (!std::isfinite(v)) {
            text += "null"; // JSON has no infinities or NaNs
            return;
        }
        char buffer[SHORTEST_TEXT_SIZE];
        // Shortest text that reads back to the same double.
        text.append(buffer, writeShortest(buffer, v));
    }
    void integer(long long v) {
        separate();
        text += std::to_string(v);
    }
    void boolean(bool v) {
        separate();
        text += v ? "true" : "false";
    }
    void null() {
        separate();
        text += "null";
    }
    void stringValue(std::string_view s) {
        separate();
        string(s);
    }
    void point(Vec3 p) {
        beginArray();
        number(p.x);
        number(p.y);
        number(p.z);
        endArray();
    }

    // bool is tested first, since it would otherwise fall through to the integer branch and be
    // written as 1 or 0. Unsigned colours widen to long long and so stay positive.
    template <class T> void field(std::string_view k, T v) {
        key(k);
        if constexpr (std::is_same_v<T, bool>)
            boolean(v);
        else if constexpr (std::is_floating_point_v<T>)
            number(v);
        else
            integer(static_cast<long long>(v));
    }
    void pointField(std::string_view k, Vec3 p) {
        key(k);
        point(p);
    }

  private:
    // separate() runs before first_ is set, because the bracket is itself an item of the enclosing
    // container and may need a comma before it.
    void open(char c) {
        separate();
        text += c;
        first_ = true;
    }
    // Whatever follows in the enclosing container comes after an item, even when the container
    // just closed was empty.
    void close(char c) {
        text += c;
        first_ = false;
    }
    // Every key and every value passes through here once before it is written. In {"a": 1, "b":
    // 2}, "a" finds first_ set and gets nothing, 1 finds afterKey_ set and gets nothing, and "b"
    // gets a comma and a space. A requested new line replaces that space; after a key it waits for
    // the next item.
    void separate() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (!first_)
            text += ',';
        if (newline_)
            text += '\n';
        else if (!first_)
            text += ' ';
        newline_ = false;
        first_ = false;
    }
    // Valid UTF-8 passes through; any other byte stands for the code point of its value,
    // as in Latin-1, so that the output is always valid JSON.
    void string(std::string_view s) {
        text += '"';
        for (std::size_t i = 0; i < s.size();) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (c == '"' || c == '\\') {
                text += '\\';
                text += static_cast<char>(c);
                ++i;
            } else if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                text += buffer;
                ++i;
            } else if (c < 0x80) {
                text += static_cast<char>(c);
                ++i;
            } else if (const std::size_t n = utf8Length(s.substr(i)); n > 0) {
                text.append(s.substr(i, n));
                i += n;
            } else {
                // Two bytes hold any value from 0x80 to 0xFF: 0xE9 becomes 0xC3 0xA9. Only this
                // one byte is consumed, so the next one is judged afresh.
                text += static_cast<char>(0xC0 | (c >> 6));
                text += static_cast<char>(0x80 | (c & 0x3F));
                ++i;
            }
        }
        text += '"';
    }
    // The length of the well-formed UTF-8 sequence at the start of s, 0 when there is none.
    static std::size_t utf8Length(std::string_view s) {
        // b does not check its index, so s must not be empty; tail checks the length first and
        // makes later calls of b on the same index valid.
        const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
        const auto tail = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
        const unsigned char c = b(0);
        // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII
        // characters.
        if (c >= 0xC2 && c <= 0xDF)
            return tail(1) ? 2 : 0;
        if (c >= 0xE0 && c <= 0xEF) {
            if (!tail(1) || !tail(2))
                return 0;
            if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) > 0x9F))
                return 0; // overlong, or a surrogate
            return 3;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            if (!tail(1) || !tail(2) || !tail(3))
                return 0;
            // Below 0x90 after 0xF0 the form is overlong; above 0x8F after 0xF4 the code point
            // would pass U+10FFFF.
            if ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) > 0x8F))
                return 0;
            return 4;
        }
        // A stray continuation byte, 0xC0, 0xC1 or anything from 0xF5 up starts no sequence.
        return 0;
    }

    bool first_ = true;
    bool afterKey_ = false;
    bool newline_ = false;
};

// Shows the class fields of an element as the one description of them names them
// (model/element_fields.h); the fields only the file holds stay out.
class JsonFields {
  public:
    static constexpr bool reading = false;

    explicit JsonFields(Json& json) : j_(json) {}

    // The type of `name` decides at compile time whether the field is shown: a FileOnly tag
    // selects the empty overload of field, a string the one that writes.
    void i32(auto name, const int32_t& v) { field(name, v); }
    void u32(auto name, const uint32_t& v) { field(name, v); }
    // There is no value overload for uint8_t or float; they promote to int32_t and double.
    void u8(auto name, const uint8_t& v) { field(name, v); }
    void f32(auto name, const float& v) { field(name, v); }
    void f64(auto name, const double& v) { field(name, v); }
    void vec3(auto name, const Vec3& v) { field(name, v); }
    void planePoints(auto name, const PlanePoints& v) { field(name, v); }
    void rect(auto name, const LabelRect& v) { field(name, v); }
    // No value overload takes this array, nor the vectors of i32s and f64s below, so these three
    // compile only with a FileOnly name. Showing such a field needs an overload first.
    void faceName(auto name, const std::array<char, 32>& v) { field(name, v); }
    void text(auto name, const std::string& v) { field(name, v); }
    void i32s(auto name, const std::vector<int32_t>& v) { field(name, v); }
    void f64s(auto name, const std::vector<double>& v) { field(name, v); }

    void shown(std::string_view name, const auto& v) {
        j_.key(name);
        value(v);
    }
    // Each item becomes an object whose fields go through this same visitor, so commas and nesting
    // carry on correctly; no items give an empty array.
    template <class Items, class Fields>
    void shownEach(std::string_view name, const Items& items, Fields fields) {
        j_.key(name);
        j_.beginArray();
        for (const auto& item : items) {
            j_.beginObject();
            fields(*this, item);
            j_.endObject();
        }
        j_.endArray();
    }

  private:
    void field(FileOnly, const auto&) {}
    void field(std::string_view name, const auto& v) { shown(name, v); }

    // Text has to arrive as std::string: a char pointer would convert to bool in preference and be
    // written as true.
    void value(bool v) { j_.boolean(v); }
    void value(int32_t v) { j_.integer(v); }
    void value(uint32_t v) { j_.integer(v); }
    void value(double v) { j_.number(v); }
    void value(const std::string& v) { j_.stringValue(v); }
    void value(const Vec3& p) { j_.point(p); }
    void value(const PointPair& p) { points(std::array{p.start, p.end}); }
    void value(const PlanePoints& p) { points(std::array{p.p0, p.p1, p.p2}); }
    void value(const std::vector<Vec3>& v) { points(v); }
    // The numbers carry no names, so their order (left, top, right, bottom) is part of the format.
    void value(const LabelRect& r) {
        j_.beginArray();
        j_.integer(r.left);
        j_.integer(r.top);
        j_.integer(r.right);
        j_.integer(r.bottom);
        j_.endArray();
    }
    // A cell of a surface locus: its position and whether it is defined, in one array.
    void value(const std::vector<SurfaceCell>& grid) {
        j_.beginArray();
        for (const SurfaceCell& c : grid) {
            j_.beginArray();
            j_.number(c.position.x);
            j_.number(c.position.y);
            j_.number(c.position.z);
            j_.boolean(c.defined != 0);
            j_.endArray();
        }
        j_.endArray();
    }
    void points(std::span<const Vec3> points) {
        j_.beginArray();
        for (const Vec3& p : points)
            j_.point(p);
        j_.endArray();
    }

    Json& j_;
};

// Expects the list to be renumbered already, as both the element's index and its parents' are
// written as they stand.
void elementObject(Json& j, const Element& e) {
    j.beginObject();
    j.field("index", e.index);
    j.field("type", e.type);
    j.field("kind", e.kind);
    j.key("name");
    // An element without a name gives null, which stays distinct from an empty name.
    if (e.name)
        j.stringValue(*e.name);
    else
        j.null();
    j.key("parents");
    j.beginArray();
    // A missing parent is written as -1 rather than skipped, so the others keep their positions.
    for (const Element* p : e.parents)
        j.integer(p ? p->index : -1);
    j.endArray();
    // The comparison makes a bool of the stored flag, so that field writes true or false instead
    // of a number.
    j.field("defined", e.defined != 0);
    j.field("visible", e.visible != 0);
    j.field("showLabel", e.showLabel != 0);
    j.field("size", e.size);
    j.field("shape", e.shape);
    j.field("colour", e.colour);
    JsonFields fields(j);
    // Called while the object is still open: the class fields stand beside the common ones, not in
    // an object of their own.
    classFields(fields, e);
    j.endObject();
}

} // namespace

std::string constructionJson(const FileHeader& h, ElementList& list) {
    // Changes the indices in the caller's list, which is why the list is not const.
    list.renumber();
    Json j;
    j.beginObject();
    j.field("version", h.version);
    j.field("angleUnit", h.angleUnit);
    j.field("antialiasing", h.antialiasing);
    j.field("viewerMode", h.viewerMode);
    j.field("backgroundColour", h.backgroundColour);
    j.field("hiddenColour", h.hiddenColour);
    j.field("selectionColour", h.selectionColour);
    j.newline();
    const ViewState& v = h.view;
    j.key("view");
    j.beginObject();
    j.field("projection", v.projection);
    // The camera words are floats; as doubles they read back exactly.
    j.field("panX", static_cast<double>(v.panX));
    j.field("panY", static_cast<double>(v.panY));
    j.field("viewDistance", static_cast<double>(v.viewDistance));
    j.field("tilt", static_cast<double>(v.tilt));
    j.field("spareAngle", static_cast<double>(v.spareAngle));
    j.field("turn", static_cast<double>(v.turn));
    j.field("axesShown", v.axesShown);
    j.field("axesArrows", v.axesArrows);
    j.field("axesLength", v.axesLength);
    j.field("autoRotate", v.autoRotate);
    j.field("rotationSpeed", v.rotationSpeed);
    j.field("rotationReverse", v.rotationReverse);
    j.endObject();
    j.newline();
    j.key("elements");
    j.beginArray();
    for (const Element* e = list.head(); e; e = e->next()) {
        // Puts each element on a line of its own, the first one included; an empty list stays
        // "[]".
        j.newline();
        elementObject(j, *e);
    }
    j.endArray();
    j.endObject();
    // Appended directly, since separate() would put a comma after the closing brace.
    j.text += '\n';
    return j.text;
}

} // namespace kaln
