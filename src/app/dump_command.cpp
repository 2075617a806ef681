// kaln3d --dump FILE.k3d: reads a construction, recomputes it with its own angle unit and
// prints it as one JSON object, without a display.

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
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
#include "model/construction_file.h"

namespace kaln {

namespace {

// Writes JSON into a string; commas are placed by the writer.
class Json {
  public:
    // The output so far. It is complete JSON only when every begin has met its end; nothing checks
    // that the calls pair up.
    std::string text;

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    // The key counts as the item for the comma. The afterKey_ mark then tells the next separate
    // call that the value follows directly, so a key must always be followed by exactly one value,
    // object or array.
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
        if (!std::isfinite(v)) {
            text += "null"; // JSON has no infinities or NaNs
            return;
        }
        // Large enough for any double: the longest shortest form, such as
        // -2.2250738585072014e-308, has 24 characters. to_chars adds no closing zero, hence the
        // append up to r.ptr, and ignores the locale, so the decimal sign is always a point.
        char buffer[32];
        // Shortest text that reads back to the same double.
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
        text.append(buffer, r.ptr);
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
    // Coordinates are checked one by one, so a point with an infinite x still gives an array of
    // three, with null in the first place.
    void point(Vec3 p) {
        beginArray();
        number(p.x);
        number(p.y);
        number(p.z);
        endArray();
    }

    template <class T> void field(std::string_view k, T v) {
        key(k);
        // The test for bool has to come first, since a bool would otherwise be written as 0 or 1
        // by the last branch. That branch also takes enumerations, which appear as their numbers.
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
    void open(char c) {
        separate();
        text += c;
        // Nothing has been written inside the new bracket yet, so its first item gets no comma.
        first_ = true;
    }
    void close(char c) {
        text += c;
        // The closed array or object is itself an item of the one around it, so whatever follows
        // needs a comma. That is why a single flag is enough and no stack of levels is kept: in
        // [[1], 2] the inner bracket's end makes the 2 come after ", ".
        first_ = false;
    }
    // Called before every item. Writing 1 and 2 into a new array gives "[1, 2]": the 1 finds
    // first_ set and clears it, and the 2 gets the comma and the space. With a line break
    // requested, the break takes the place of the space, and a first item gets the break alone.
    void separate() {
        // A value after its key takes neither comma nor space. A pending line break is left for
        // the next item.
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
                // Only bytes from 0x80 up arrive here, and two bytes of UTF-8 hold each of them:
                // 0xE9 becomes 0xC3 0xA9. One input byte is used up, so the scan looks for a
                // well-formed sequence again at the very next one.
                text += static_cast<char>(0xC0 | (c >> 6));
                text += static_cast<char>(0x80 | (c & 0x3F));
                ++i;
            }
        }
        text += '"';
    }
    // The length of the well-formed UTF-8 sequence at the start of s, 0 when there is none.
    static std::size_t utf8Length(std::string_view s) {
        // Reads the first byte unchecked, so s must not be empty; the loop in string calls it only
        // while bytes remain. The later bytes go through tail, which treats the end of the text as
        // a missing byte, so a sequence cut short gives 0.
        const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
        const auto tail = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
        const unsigned char c = b(0);
        // The leads 0xC0 and 0xC1 are left out because they could only spell ASCII characters in
        // an overlong form.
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
            // Below 0x90 the sequence would be an overlong form of a code point under U+10000, and
            // above 0x8F it would pass U+10FFFF, the last one there is.
            if ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) > 0x8F))
                return 0;
            return 4;
        }
        return 0;
    }

    // True while the innermost open bracket holds no item yet.
    bool first_ = true;
    // Set between a key and its value.
    bool afterKey_ = false;
    // A line break asked for but not yet written; the next separate call that does not follow a
    // key writes it.
    bool newline_ = false;
};

void labelRectField(Json& j, const LabelRect& r) {
    j.key("labelRect");
    j.beginArray();
    j.integer(r.left);
    j.integer(r.top);
    j.integer(r.right);
    j.integer(r.bottom);
    j.endArray();
}

void pointsField(Json& j, std::string_view k, std::span<const Vec3> points) {
    j.key(k);
    j.beginArray();
    for (const Vec3& p : points)
        j.point(p);
    j.endArray();
}

void planePointsField(Json& j, const PlanePoints& p) {
    // The temporary array lives until the call returns, which is as long as the span looks at it.
    pointsField(j, "planePoints", std::array{p.p0, p.p1, p.p2});
}

void axisField(Json& j, const PointPair& axis) {
    pointsField(j, "axis", std::array{axis.start, axis.end});
}

// The fields that plain numbers, measurements, parameters and calculated numbers have in common;
// the last two add their own after them.
void numberFields(Json& j, const NumberElement& n) {
    j.field("value", n.value);
    j.field("valueValid", n.valueValid != 0);
    j.field("decimals", n.decimals);
    labelRectField(j, n.labelRect);
}

void classFields(Json& j, const Element& e) {
    // The static casts below rely on elementClassOf naming the class the object really has;
    // nothing checks it at run time. A new class needs a case here, or its elements are written
    // with the common fields alone.
    switch (elementClassOf(e.type)) {
    case ElementClass::None: return;
    case ElementClass::Point:
        j.pointField("position", static_cast<const PointElement&>(e).position);
        return;
    case ElementClass::IntersectionPoint: {
        const auto& p = static_cast<const IntersectionPointElement&>(e);
        j.pointField("position", p.position);
        j.field("solutionIndex", p.solutionIndex);
        return;
    }
    case ElementClass::PointOnElement: {
        const auto& p = static_cast<const PointOnElement&>(e);
        j.pointField("position", p.position);
        j.field("parameterU", p.parameterU);
        j.field("parameterV", p.parameterV);
        return;
    }
    case ElementClass::Straight: {
        const auto& s = static_cast<const StraightElement&>(e);
        j.pointField("first", s.first);
        j.pointField("second", s.second);
        return;
    }
    case ElementClass::Circle: {
        const auto& c = static_cast<const CircleElement&>(e);
        j.pointField("centre", c.centre);
        j.field("radius", c.radius);
        j.pointField("startPoint", c.startPoint);
        axisField(j, c.axis);
        return;
    }
    case ElementClass::Arc: {
        const auto& a = static_cast<const ArcElement&>(e);
        j.pointField("first", a.first);
        j.pointField("through", a.through);
        j.pointField("last", a.last);
        j.pointField("centre", a.centre);
        j.field("radius", a.radius);
        j.field("sweep", a.sweep);
        axisField(j, a.axis);
        return;
    }
    case ElementClass::Plane:
        planePointsField(j, static_cast<const PlaneElement&>(e).planePoints);
        return;
    case ElementClass::Polygon: {
        const auto& p = static_cast<const PolygonElement&>(e);
        // The element's own count is written beside the list itself, not derived from it, so the
        // output shows both as they are stored. The loci below do the same with their counts.
        j.field("vertexCount", p.vertexCount);
        pointsField(j, "vertices", p.vertices);
        planePointsField(j, p.planePoints);
        return;
    }
    case ElementClass::RegularPolygon:
        j.field("sideCount", static_cast<const RegularPolygonElement&>(e).sideCount);
        return;
    case ElementClass::Polyhedron: {
        const auto& p = static_cast<const PolyhedronElement&>(e);
        j.field("generatedVertexCount", p.generatedVertexCount);
        j.field("faceCount", p.faceCount);
        j.field("verticesPerFace", p.verticesPerFace);
        return;
    }
    case ElementClass::Sphere: {
        const auto& s = static_cast<const SphereElement&>(e);
        j.pointField("centre", s.centre);
        j.pointField("surfacePoint", s.surfacePoint);
        j.field("radius", s.radius);
        return;
    }
    case ElementClass::Locus: {
        const auto& l = static_cast<const LocusElement&>(e);
        j.field("sampleCount", l.sampleCount);
        j.key("samples");
        j.beginArray();
        for (const LocusSample& s : l.samples) {
            j.beginObject();
            j.field("parameter", s.parameter);
            j.field("defined", s.defined != 0);
            j.pointField("first", s.first);
            j.pointField("second", s.second);
            j.endObject();
        }
        j.endArray();
        return;
    }
    case ElementClass::SurfaceLocus: {
        const auto& l = static_cast<const SurfaceLocusElement&>(e);
        j.field("rowCount", l.rowCount);
        j.field("columnCount", l.columnCount);
        j.key("grid");
        j.beginArray();
        // The cells form one flat array without brackets around the rows; a reader has to divide
        // it by means of rowCount and columnCount. Each cell is [x, y, z, defined].
        for (const SurfaceCell& c : l.grid) {
            j.beginArray();
            j.number(c.position.x);
            j.number(c.position.y);
            j.number(c.position.z);
            j.boolean(c.defined != 0);
            j.endArray();
        }
        j.endArray();
        return;
    }
    case ElementClass::Number:
    case ElementClass::Measurement: numberFields(j, static_cast<const NumberElement&>(e)); return;
    case ElementClass::Parameter: {
        const auto& p = static_cast<const ParameterElement&>(e);
        numberFields(j, p);
        j.field("min", p.min);
        j.field("max", p.max);
        return;
    }
    case ElementClass::CalculatedNumber: {
        const auto& c = static_cast<const CalculatedNumberElement&>(e);
        numberFields(j, c);
        // Text takes the two calls key and stringValue, because field accepts only truth values
        // and numbers.
        j.key("expression");
        j.stringValue(c.expression);
        return;
    }
    case ElementClass::Coordinates:
        labelRectField(j, static_cast<const CoordinatesElement&>(e).labelRect);
        return;
    case ElementClass::Text: {
        const auto& t = static_cast<const TextElement&>(e);
        labelRectField(j, t.labelRect);
        j.key("content");
        j.stringValue(t.content);
        return;
    }
    }
}

void elementObject(Json& j, const Element& e) {
    // The common fields come first under the same keys for each element, then those of its class
    // in the same object, without a nested level.
    j.beginObject();
    j.field("index", e.index);
    j.field("type", e.type);
    j.field("kind", e.kind);
    j.key("name");
    // A missing name becomes null, which keeps it apart from a name that is empty.
    if (e.name)
        j.stringValue(*e.name);
    else
        j.null();
    j.key("parents");
    j.beginArray();
    // Parents are named by index and keep their places in the list: a null parent is written as -1
    // and not skipped.
    for (const Element* p : e.parents)
        j.integer(p ? p->index : -1);
    j.endArray();
    j.field("defined", e.defined != 0);
    j.field("visible", e.visible != 0);
    j.field("showLabel", e.showLabel != 0);
    j.field("size", e.size);
    j.field("shape", e.shape);
    j.field("colour", e.colour);
    classFields(j, e);
    j.endObject();
}

std::string dumpJson(const FileHeader& h, ElementList& list) {
    // Has to run before anything is written, because elements and their parents refer to each
    // other by index.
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
    // Breaks the output so that it can be read and compared by line: the header's fields on the
    // first line, the view on the second, then the key "elements", and after it one line for each
    // element.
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
        // For the first element the break follows the opening bracket without a comma; later ones
        // get the comma at the end of the line before.
        j.newline();
        elementObject(j, *e);
    }
    j.endArray();
    j.endObject();
    // Added straight to the text, since the JSON value is finished and this line end is no item of
    // it.
    j.text += '\n';
    return j.text;
}

} // namespace

int runDumpCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "kaln3d: --dump needs exactly one file\n");
        // A wrong number of words shares its exit code with a file that cannot be opened.
        return FILE_CANNOT_OPEN;
    }
    const std::string& path = args.front();
    ConstructionFileData data;
    // readConstructionFile fills data before reportLoadFailure sees its result. Zero means the
    // file was read; otherwise the message is already on stderr and stdout stays empty.
    if (const int failure = reportLoadFailure(readConstructionFile(path, data), path))
        return failure;
    // Must come before dumpJson, which only prints the values it finds in the elements.
    data.list.recompute(static_cast<AngleUnit>(data.header.angleUnit));
    const std::string json = dumpJson(data.header, data.list);
    // Written by length in one piece. The string holds no zero bytes, since control characters
    // inside texts were escaped.
    std::fwrite(json.data(), 1, json.size(), stdout);
    return std::fflush(stdout) == 0 ? FILE_COMMAND_OK : FILE_OUTPUT_FAILED;
}

} // namespace kaln
