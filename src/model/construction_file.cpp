/*
 * Turns a construction into the bytes of a file and back. Header fields and element bodies pass
 * through one set of templates: FieldWriter appends the values it is handed to a ByteWriter,
 * FieldReader fills them from a ByteReader, so the order of calls in a template is the file layout
 * for both directions. Reading goes record by record, and a record may refer only to elements
 * already read, which is why range and kind checks on its parents come before its class body. The
 * reader's failed state is sticky, so checks are made after groups of fields. The result is handed
 * over only after the whole element sequence has passed, so a failed load leaves the caller's data
 * as it was.
 */
#include "model/construction_file.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "geometry/loci.h"
#include "geometry/numbers.h"
#include "geometry/planes.h"
#include "geometry/points.h"
#include "geometry/polygons.h"
#include "geometry/polyhedra.h"
#include "geometry/regular_polygons.h"
#include "geometry/straight.h"
#include "geometry/texts.h"
#include "model/byte_io.h"
#include "model/construction.h"

namespace kaln {

namespace {

// Type, parent count, size, shape, colour, selection carry, visible, index, name length and
// show label: no record is shorter.
constexpr std::size_t MIN_RECORD_BYTES = 10 * 4;

// The bytes of a C string: up to its first zero, at most `limit`.
std::string_view cString(std::string_view s, std::size_t limit = std::string_view::npos) {
    // Without a zero in the view, find gives npos, the largest size_t, so the minimum falls to
    // `limit`, and substr clamps that to the view's length. "ab\0cd" with a limit of 99 gives
    // "ab".
    const std::size_t zero = s.find('\0');
    return s.substr(0, std::min(zero, limit));
}

// ---- the two directions of one field table --------------------------------------------
//
// Every header field and class body is described once, as a function template over an
// `Io` that either writes the fields it is handed or reads them into place.

class FieldWriter {
  public:
    // A compile-time constant, so the templates can drop their reading steps with `if constexpr`.
    // Those steps call require() and assign through references, neither of which this class or a
    // const element would compile.
    static constexpr bool reading = false;

    // Takes its value by const reference to mirror the reader's signature, so that one call in a
    // template suits both directions.
    void i32(const int32_t& v) { out.i32(v); }
    void u32(const uint32_t& v) { out.u32(v); }
    void u8(const uint8_t& v) { out.u8(v); }
    void f32(const float& v) { out.f32(v); }
    void f64(const double& v) { out.f64(v); }
    void vec3(const Vec3& v) {
        out.f64(v.x);
        out.f64(v.y);
        out.f64(v.z);
    }
    void faceName(const std::array<char, 32>& name) { out.bytes(name.data(), name.size()); }
    // A string that is always present: its bytes and a zero.
    void text(const std::string& s) { present(cString(s)); }
    // An element name: absent, or at most 99 bytes and a zero.
    void name(const std::optional<std::string>& s) {
        // An absent name is a bare length of 0, while a present but empty one is length 1 and a
        // zero byte. The reader relies on that difference to tell them apart.
        if (s)
            present(cString(*s, MAX_STORED_NAME - 1));
        else
            out.i32(0);
    }
    // The element count goes first as an i32, then the items; the reader bounds that count before
    // it allocates.
    void i32s(const std::vector<int32_t>& v) {
        out.i32(static_cast<int32_t>(v.size()));
        for (int32_t x : v)
            out.i32(x);
    }
    void f64s(const std::vector<double>& v) {
        out.i32(static_cast<int32_t>(v.size()));
        for (double x : v)
            out.f64(x);
    }
    // Writing into the growing buffer has no failed state, so shared templates may ask this in
    // either direction.
    bool ok() const { return true; }

    ByteWriter out;

  private:
    // The stored length includes the closing zero: "abc" becomes the length 4, three letters and a
    // zero, 8 bytes in all. The view has already been cut at its first zero, so the one written
    // here is the first in the field.
    void present(std::string_view s) {
        out.i32(static_cast<int32_t>(s.size() + 1));
        out.bytes(s.data(), s.size());
        out.u8(0);
    }
};

// The reading counterpart of FieldWriter, with the same member names and order of bytes. Failures
// are not returned: they collect in `in`, and values read after one are zero or empty until the
// caller asks ok().
class FieldReader {
  public:
    static constexpr bool reading = true;

    explicit FieldReader(std::span<const uint8_t> bytes) : in(bytes) {}

    void i32(int32_t& v) { v = in.i32(); }
    void u32(uint32_t& v) { v = in.u32(); }
    void u8(uint8_t& v) { v = in.u8(); }
    void f32(float& v) { v = in.f32(); }
    void f64(double& v) { v = in.f64(); }
    void vec3(Vec3& v) {
        v.x = in.f64();
        v.y = in.f64();
        v.z = in.f64();
    }
    // When fewer than 32 bytes remain, the array keeps its former contents and the reader is
    // failed.
    void faceName(std::array<char, 32>& name) {
        const auto b = in.bytes(name.size());
        if (!b.empty())
            std::memcpy(name.data(), b.data(), name.size());
    }
    // The length counts the closing zero, but the text ends at the first zero found, so a length
    // of 6 over "ab\0xyz" yields "ab". A failed take() gives an empty span and hence an empty
    // string.
    void text(std::string& s) {
        const int32_t n = in.i32();
        const auto b = take(n);
        s.assign(cString({reinterpret_cast<const char*>(b.data()), b.size()}));
    }
    void name(std::optional<std::string>& s) {
        const int32_t n = in.i32();
        // The limit includes the closing zero, matching the writer, which cuts a name to
        // MAX_STORED_NAME - 1 bytes. Once failed, the reader hands take() an empty span, so an
        // overlong name is never copied.
        if (n > MAX_STORED_NAME)
            in.fail();
        const auto b = take(n);
        // Length 0 means no name; length 1, a lone zero, means a name that is empty.
        if (!ok() || n == 0)
            s.reset();
        else
            s = std::string(cString({reinterpret_cast<const char*>(b.data()), b.size()}));
    }
    // count() has already proved that n items of 4 bytes remain, so the allocation cannot exceed
    // what the input holds, and the loop cannot run off its end.
    void i32s(std::vector<int32_t>& v) {
        const int32_t n = count(4);
        v.assign(static_cast<std::size_t>(n), 0);
        for (int32_t& x : v)
            x = in.i32();
    }
    void f64s(std::vector<double>& v) {
        const int32_t n = count(8);
        v.assign(static_cast<std::size_t>(n), 0.0);
        for (double& x : v)
            x = in.f64();
    }

    // Whether n items of `itemBytes` each can follow: not negative, nor more than the
    // remaining bytes can hold.
    bool fits(int32_t n, std::size_t itemBytes) const {
        // Divides rather than multiplying n by the item size, which could overflow. With 100 bytes
        // left and 8-byte items, 12 fit and 13 do not. A failed reader has 0 bytes remaining, so
        // then only n = 0 fits.
        return n >= 0 && static_cast<std::size_t>(n) <= in.remaining() / itemBytes;
    }
    // A count of items of `itemBytes` each that must follow; 0 (and a failed reader) when
    // they cannot.
    int32_t count(std::size_t itemBytes) {
        // If this read itself runs past the end it gives 0, which fits, so the result is 0 and the
        // reader is already failed. Callers can loop over the result either way, but must still
        // ask ok().
        const int32_t n = in.i32();
        if (!fits(n, itemBytes)) {
            in.fail();
            return 0;
        }
        return n;
    }
    // Lets a template state a rule about a stored value; breaking it has the same effect as
    // running out of bytes.
    void require(bool condition) {
        if (!condition)
            in.fail();
    }
    bool ok() const { return in.ok(); }

    // Public because the magic, the version and the record's type and parent count are read
    // outside the shared templates.
    ByteReader in;
    // The elements read so far, by list position.
    std::vector<std::unique_ptr<Element>> elements;

  private:
    // Rejects a negative length before the cast, which would turn -1 into the largest size_t. Too
    // large a length is refused by bytes().
    std::span<const uint8_t> take(int32_t n) {
        if (n < 0) {
            in.fail();
            return {};
        }
        return in.bytes(static_cast<std::size_t>(n));
    }
};

// Gives `T&` or `const T&` to match the constness of the element handed in.
template <class T, class E> auto& as(E& e) {
    // The writer walks const elements and the reader mutable ones, and a static_cast may not drop
    // const. The cast is unchecked, so T must be the class that elementClassOf gives for the
    // element's type, as the switch in classBody ensures.
    if constexpr (std::is_const_v<E>)
        return static_cast<const T&>(e);
    else
        return static_cast<T&>(e);
}

// ---- header -------------------------------------------------------------------------------

bool hasSelectionColours(uint32_t version) {
    // The thousands of the version are its major part: 1999 has no such colours, 2000 has them.
    return version / 1000 >= 2;
}

// The order and widths are the stored layout: five i32 fields, eight single bytes and a 32-byte
// face name make 60 bytes, and the colour brings it to 64. Moving or widening one field shifts
// whatever follows.
template <class Io> void fontFields(Io& io, auto& font, auto& colour) {
    io.i32(font.height);
    io.i32(font.width);
    io.i32(font.escapement);
    io.i32(font.orientation);
    io.i32(font.weight);
    io.u8(font.italic);
    io.u8(font.underline);
    io.u8(font.strikeOut);
    io.u8(font.charSet);
    io.u8(font.outPrecision);
    io.u8(font.clipPrecision);
    io.u8(font.quality);
    io.u8(font.pitchAndFamily);
    io.faceName(font.faceName);
    io.u32(colour);
}

// Fields 4 to 23, after the magic, the product string and the version.
template <class Io, class H> void headerFields(Io& io, H& h) {
    io.u32(h.backgroundColour);
    // Depends on h.version being set before this call; encodeConstruction stamps it and
    // decodeConstruction reads it first. For an older file the two colours keep the values the
    // header was constructed with.
    if (hasSelectionColours(h.version)) {
        io.u32(h.hiddenColour);
        io.u32(h.selectionColour);
    }
    io.i32(h.antialiasing);
    io.i32(h.view.axesShown);
    io.i32(h.view.axesArrows);
    io.f64(h.view.axesLength);
    io.i32(h.angleUnit);
    io.i32(h.view.autoRotate);
    io.i32(h.view.rotationSpeed);
    io.i32(h.view.rotationReverse);
    io.i32(h.view.projection);
    io.i32(h.viewerMode);
    io.f32(h.view.panX);
    io.f32(h.view.panY);
    io.f32(h.view.viewDistance);
    io.f32(h.view.tilt);
    io.f32(h.view.spareAngle);
    io.f32(h.view.turn);
    fontFields(io, h.labelFont, h.labelColour);
}

// ---- element records ----------------------------------------------------------------------

// Fields 3 to 11 of a record: everything between the parent count and the class body.
template <class Io, class E> void commonFields(Io& io, E& e) {
    // The stored index is read here but does not survive: readElement replaces it with the
    // record's actual position.
    io.i32(e.size);
    io.i32(e.shape);
    io.u32(e.colour);
    io.i32(e.selectionCarry);
    io.i32(e.visible);
    io.i32(e.index);
    io.name(e.name);
    io.i32(e.showLabel);
    // The loop takes its length from the element, not from the file, so when reading,
    // parentIndices must already have one entry per parent. readElement creates the element with
    // that count before calling this.
    for (auto& p : e.parentIndices)
        io.i32(p);
}

template <class Io, class E> void numberFields(Io& io, E& n) {
    io.i32(n.labelRect.left);
    io.i32(n.labelRect.top);
    // The colour is stored a second time here, after commonFields has already passed it. On
    // reading, this later value is the one that stays.
    fontFields(io, n.font, n.colour);
    io.f64(n.value);
    io.i32(n.decimals);
}

// The parent at `slot`, already read: parents stand before their children.
const Element& parentRead(const FieldReader& io, const Element& e, int slot) {
    // The index is not checked here. readElement first proves that it lies between 0 and the
    // record's own position, and io.elements holds exactly the records before that position.
    return *io.elements[static_cast<std::size_t>(e.parentIndices[static_cast<std::size_t>(slot)])];
}

// The count is redundant in both cases, so on reading it serves as a check against something
// already known. It is read into a local so that a wrong value never reaches the element.
template <class Io, class E> void polygonBody(Io& io, E& p) {
    int32_t n = p.vertexCount;
    io.i32(n);
    if constexpr (Io::reading) {
        // A failed read would leave n at 0, and nothing further should be judged by it.
        if (!io.ok())
            return;
        if (p.type == ET_POLYGON) {
            // Its vertices are its parents, already allocated by that count.
            io.require(n == p.vertexCount);
        } else {
            // An image has one vertex per vertex of its source.
            const auto& source = static_cast<const PolygonElement&>(parentRead(io, p, 0));
            // The cast to PolygonElement above rests on parentKindsFit, which has admitted only an
            // object of the image's own kind. Requiring the source's count before setVertexCount
            // keeps a stored number from choosing the size of the allocation.
            io.require(n == source.vertexCount);
            if (io.ok())
                p.setVertexCount(n);
        }
    }
}

template <class Io, class E> void polyhedronBody(Io& io, E& p) {
    // Three 8-byte items from overlapping places of the three counts: the later items
    // overwrite the overlapping halves.
    int32_t vertices = p.generatedVertexCount, faces = p.faceCount, perFace = p.verticesPerFace;
    // Face and per-face counts each appear twice, making 24 bytes with the spare. A solid with 6
    // faces of 4 vertices stores its vertex count, then 6, 6, 4, 4 and the spare. On reading, the
    // second copy overwrites the first, so the check below sees the second.
    io.i32(vertices);
    io.i32(faces);
    io.i32(faces);
    io.i32(perFace);
    io.i32(perFace);
    io.i32(p.spare);
    if constexpr (Io::reading) {
        // The counts are the solid's own; its sub-elements follow by them.
        io.require(vertices == p.generatedVertexCount && faces == p.faceCount &&
                   perFace == p.verticesPerFace);
    }
}

template <class Io, class E> void locusBody(Io& io, E& l) {
    // Passing a local keeps the element's own sampleCount unchanged even when the stored one
    // disagrees.
    int32_t n = l.sampleCount;
    io.i32(n);
    if constexpr (Io::reading)
        io.require(n == locusSampleCount(l.type)); // the buffers are allocated by that count
}

// Both dimensions are stored, yet a reader accepts just the one size, SURFACE_LOCUS_SIZE each way.
// As with the other loci, the samples themselves are not in the body.
template <class Io, class E> void surfaceLocusBody(Io& io, E& l) {
    int32_t rows = l.rowCount, columns = l.columnCount;
    io.i32(rows);
    io.i32(columns);
    if constexpr (Io::reading)
        io.require(rows == SURFACE_LOCUS_SIZE && columns == SURFACE_LOCUS_SIZE);
}

// Chooses the body by the type's class and runs in both directions, so changing a case changes
// what is written and what is expected alike. Parents must be range and kind checked before it
// runs for reading, because polygonBody looks into the source of an image.
template <class Io, class E> void classBody(Io& io, E& e) {
    switch (elementClassOf(e.type)) {
    case ElementClass::None: return;
    case ElementClass::Point: io.vec3(as<PointElement>(e).position); return;
    case ElementClass::IntersectionPoint: {
        auto& p = as<IntersectionPointElement>(e);
        io.vec3(p.position);
        io.i32(p.solutionIndex);
        return;
    }
    case ElementClass::PointOnElement: {
        auto& p = as<PointOnElement>(e);
        io.vec3(p.position);
        io.f64(p.parameterU);
        io.f64(p.parameterV);
        return;
    }
    case ElementClass::Straight: {
        auto& s = as<StraightElement>(e);
        io.vec3(s.first);
        io.vec3(s.second);
        return;
    }
    case ElementClass::Circle:
    case ElementClass::Arc:
    case ElementClass::Sphere: return; // rebuilt from their parents
    case ElementClass::Plane: {
        auto& p = as<PlaneElement>(e);
        io.vec3(p.planePoints.p0);
        io.vec3(p.planePoints.p1);
        io.vec3(p.planePoints.p2);
        return;
    }
    case ElementClass::Polygon: polygonBody(io, as<PolygonElement>(e)); return;
    case ElementClass::RegularPolygon: {
        auto& r = as<RegularPolygonElement>(e);
        // The side count has no other number in the record to be compared with; compoundsIntact
        // tests it later against the elements that follow the owner.
        io.i32(r.sideCount);
        io.i32(r.spare);
        return;
    }
    case ElementClass::Polyhedron: polyhedronBody(io, as<PolyhedronElement>(e)); return;
    case ElementClass::Locus: locusBody(io, as<LocusElement>(e)); return;
    case ElementClass::SurfaceLocus: surfaceLocusBody(io, as<SurfaceLocusElement>(e)); return;
    case ElementClass::Number:
    // A measurement has no fields beyond those of a number; the parameter and the calculated
    // number below append theirs after the same group.
    case ElementClass::Measurement: numberFields(io, as<NumberElement>(e)); return;
    case ElementClass::Parameter: {
        auto& p = as<ParameterElement>(e);
        numberFields(io, p);
        io.f64(p.min);
        io.f64(p.max);
        return;
    }
    case ElementClass::CalculatedNumber: {
        auto& c = as<CalculatedNumberElement>(e);
        numberFields(io, c);
        // Two counted lists and a string of varying length, each preceded by its own size, so this
        // body has no fixed length.
        io.i32s(c.codes);
        io.f64s(c.slots);
        io.text(c.expression);
        return;
    }
    case ElementClass::Coordinates: {
        auto& c = as<CoordinatesElement>(e);
        io.i32(c.labelRect.left);
        io.i32(c.labelRect.top);
        fontFields(io, c.font, c.colour);
        return;
    }
    case ElementClass::Text: {
        auto& t = as<TextElement>(e);
        io.i32(t.composedPixelsPerInch);
        io.i32(t.labelRect.left);
        io.i32(t.labelRect.top);
        io.i32(t.labelRect.right);
        io.i32(t.labelRect.bottom);
        io.text(t.content);
        return;
    }
    }
}

// ---- what a parent slot admits ------------------------------------------------------------
//
// Every computation reads its parents as the family its slot names; a file must not hand it
// anything else. Each slot admits the kinds whose data the computation reads.

constexpr uint32_t kindBit(int32_t kind) {
    return 1u << kind;
}
constexpr uint32_t POINT = kindBit(EK_POINT);
constexpr uint32_t STRAIGHT =
    kindBit(EK_VECTOR) | kindBit(EK_SEGMENT) | kindBit(EK_LINE) | kindBit(EK_RAY);
constexpr uint32_t CIRCLE = kindBit(EK_CIRCLE);
constexpr uint32_t ARC = kindBit(EK_ARC);
constexpr uint32_t ROUND = CIRCLE | ARC;
constexpr uint32_t FLAT = kindBit(EK_PLANE) | kindBit(EK_POLYGON);
constexpr uint32_t POLYGON = kindBit(EK_POLYGON);
constexpr uint32_t SPHERE = kindBit(EK_SPHERE);
constexpr uint32_t NUMBER = kindBit(EK_NUMBER);
constexpr uint32_t REGULAR_POLYGON = kindBit(EK_REGULAR_POLYGON);
constexpr uint32_t POLYHEDRON = kindBit(EK_POLYHEDRON);
constexpr uint32_t COORDINATES = kindBit(EK_COORDINATES);
// What a point may be placed on.
constexpr uint32_t CARRIER = STRAIGHT | ROUND | FLAT | SPHERE;
// A point on an element or a parameter; the locus itself checks which.
constexpr uint32_t DRIVER = POINT | NUMBER;

// One bit per element kind, so a slot that takes several kinds is a mask. STRAIGHT covers kinds 2
// to 5, which is 4 + 8 + 16 + 32 = 60; a line, kind 4, has bit 16 and fits, while a plane, kind 8,
// has bit 256 and does not.
struct SlotKinds {
    std::array<uint32_t, 3> slot{};
    uint32_t every = 0; // the variable types: every slot alike
};

// Slots left out of a row stay 0 and admit nothing, so a type that falls to the default can have
// no parent accepted. Polygons and calculated numbers leave the array empty and fill `every`,
// since their number of parents is open.
SlotKinds slotKindsOf(int32_t type) {
    if (isImageType(type)) {
        // An image is of its object's kind.
        const uint32_t object = kindBit(kindOf(type));
        // The object's kind comes first whatever the transformation; the second slot is the
        // centre, axis, plane or direction. Rotation, reached by the default, also needs a number
        // in the third slot.
        switch (imageTransformation(type)) {
        case TRANSFORM_CENTRAL_SYMMETRY: return {{object, POINT}};
        case TRANSFORM_AXIAL_SYMMETRY: return {{object, STRAIGHT}};
        case TRANSFORM_PLANE_SYMMETRY: return {{object, FLAT}};
        case TRANSFORM_TRANSLATION: return {{object, STRAIGHT}};
        default: return {{object, STRAIGHT, NUMBER}};
        }
    }
    switch (type) {
    case ET_POINT_FROM_NUMBERS: return {{NUMBER, NUMBER, NUMBER}};
    case ET_VECTOR:
    case ET_SEGMENT:
    case ET_LINE:
    case ET_RAY:
    case ET_SPHERE:
    case ET_MIDPOINT:
    case ET_MEDIATOR_PLANE:
    case ET_DISTANCE_POINT_POINT: return {{POINT, POINT}};
    case ET_CIRCLE_3_POINTS:
    case ET_ARC_3_POINTS:
    case ET_PLANE_3_POINTS:
    case ET_ANGLE: return {{POINT, POINT, POINT}};
    case ET_CIRCLE_AROUND_AXIS:
    case ET_DISTANCE_POINT_LINE:
    case ET_REGULAR_POLYGON:
    case ET_TETRAHEDRON:
    case ET_CUBE:
    case ET_OCTAHEDRON:
    case ET_DODECAHEDRON:
    case ET_ICOSAHEDRON: return {{POINT, STRAIGHT}};
    case ET_POLYGON: return {{}, POINT};
    case ET_CALCULATED_NUMBER: return {{}, NUMBER};
    case ET_CIRCLE_CENTRE:
    case ET_CIRCUMFERENCE:
    case ET_CIRCLE_AREA: return {{CIRCLE}};
    case ET_ARC_CENTRE:
    case ET_ARC_LENGTH: return {{ARC}};
    case ET_PARALLEL_PLANE:
    case ET_NORMAL_LINE: return {{FLAT, POINT}};
    case ET_PERPENDICULAR_PLANE:
    case ET_PARALLEL_LINE:
    case ET_PERPENDICULAR_LINE: return {{STRAIGHT, POINT}};
    case ET_VECTOR_SUM: return {{STRAIGHT, STRAIGHT, POINT}};
    case ET_COORDINATES: return {{POINT}};
    case ET_COORDINATE_X:
    case ET_COORDINATE_Y:
    case ET_COORDINATE_Z: return {{COORDINATES}};
    case ET_DISTANCE_POINT_PLANE: return {{POINT, FLAT}};
    case ET_DISTANCE_LINE_LINE: return {{STRAIGHT, STRAIGHT}};
    case ET_LENGTH: return {{STRAIGHT}};
    case ET_PERIMETER:
    case ET_POLYGON_AREA: return {{POLYGON}};
    case ET_SPHERE_AREA:
    case ET_SPHERE_VOLUME: return {{SPHERE}};
    case ET_REGULAR_POLYGON_VERTEX: return {{REGULAR_POLYGON}};
    case ET_POLYHEDRON_VERTEX:
    case ET_TETRAHEDRON_AREA:
    case ET_CUBE_AREA:
    case ET_OCTAHEDRON_AREA:
    case ET_DODECAHEDRON_AREA:
    case ET_ICOSAHEDRON_AREA:
    case ET_TETRAHEDRON_VOLUME:
    case ET_CUBE_VOLUME:
    case ET_OCTAHEDRON_VOLUME:
    case ET_DODECAHEDRON_VOLUME:
    case ET_ICOSAHEDRON_VOLUME: return {{POLYHEDRON}};
    case ET_POINT_BY_NUMBER: return {{POINT, POINT, NUMBER}};
    case ET_PLANES_INTERSECTION_LINE: return {{FLAT, FLAT}};
    case ET_SPHERES_INTERSECTION_CIRCLE: return {{SPHERE, SPHERE}};
    case ET_PLANE_SPHERE_INTERSECTION_CIRCLE: return {{FLAT, SPHERE}};
    case ET_INTERSECTION_STRAIGHT_FLAT: return {{STRAIGHT, FLAT}};
    case ET_INTERSECTION_STRAIGHT_SPHERE: return {{STRAIGHT, SPHERE}};
    case ET_INTERSECTION_STRAIGHT_STRAIGHT: return {{STRAIGHT, STRAIGHT}};
    case ET_INTERSECTION_ROUND_FLAT: return {{ROUND, FLAT}};
    case ET_INTERSECTION_ROUND_SPHERE: return {{ROUND, SPHERE}};
    case ET_INTERSECTION_ROUND_ROUND: return {{ROUND, ROUND}};
    case ET_INTERSECTION_STRAIGHT_ROUND: return {{STRAIGHT, ROUND}};
    case ET_INTERSECTION_THREE_FLATS: return {{FLAT, FLAT, FLAT}};
    case ET_POINT_ON_ELEMENT: return {{CARRIER}};
    case ET_LOCUS_OF_POINT:
    case ET_LOCUS_OF_POINT_ON_SURFACE: return {{POINT, DRIVER}};
    case ET_LOCUS_OF_CIRCLE: return {{CIRCLE, DRIVER}};
    case ET_LOCUS_OF_SEGMENT: return {{STRAIGHT, DRIVER}};
    default: return {};
    }
}

bool parentKindsFit(const FieldReader& io, const Element& e) {
    // Indices must already be known to be in range, since parentRead looks each one up. For an
    // ET_ANGLE, whose slots take points, a plane as third parent gives an empty intersection of
    // masks and refuses the record.
    for (int32_t s = 0; s < e.parentCount; ++s)
        if (!(admittedParentKinds(e.type, s) & kindBit(parentRead(io, e, s).kind)))
            return false;
    return true;
}

// Whether the element at `i` is a sub-element of `type` owned by the element at `owner`.
bool ownedAt(const std::vector<std::unique_ptr<Element>>& elements, std::size_t i, int32_t type,
             std::size_t owner) {
    const Element& e = *elements[i];
    // The type is compared first: a sub-element type has its owner as a parent, so index 0 exists
    // by the time it is read.
    return e.type == type && e.parentIndices[0] == static_cast<int32_t>(owner);
}

bool faceAt(const std::vector<std::unique_ptr<Element>>& elements, std::size_t i,
            int32_t vertexCount) {
    const Element& e = *elements[i];
    // A face's parents are its vertices, not its owner, so it is recognised by type and vertex
    // count at the place where the owner expects it.
    return e.type == ET_POLYGON && e.parentCount == vertexCount;
}

// Every compound owner is followed by exactly its sub-elements, and sub-elements stand
// nowhere else: the walks that step over compounds and the owners' computations count on it.
bool compoundsIntact(const std::vector<std::unique_ptr<Element>>& elements) {
    const std::size_t n = elements.size();
    // The index advances over whole compounds, so it lands on free elements and owners only. A
    // sub-element met here therefore stands outside its owner's run.
    for (std::size_t i = 0; i < n;) {
        const Element& e = *elements[i];
        if (isSubElementType(e.type))
            return false;
        const int sub = subElementCount(e);
        // The last sub-element is at i + sub, which must be below n. With i = 5 and three
        // sub-elements, n = 9 is enough and n = 8 is not. The reads in the cases below rely on
        // subElementCount covering the same elements as their loops.
        if (sub < 0 || static_cast<std::size_t>(sub) >= n - i)
            return false;
        std::size_t k = i + 1;
        switch (e.kind) {
        case EK_COORDINATES:
            if (!ownedAt(elements, k, ET_COORDINATE_X, i) ||
                !ownedAt(elements, k + 1, ET_COORDINATE_Y, i) ||
                !ownedAt(elements, k + 2, ET_COORDINATE_Z, i))
                return false;
            break;
        case EK_REGULAR_POLYGON: {
            const int32_t sides = static_cast<const RegularPolygonElement&>(e).sideCount;
            // Refused before the conversion to size_t, where a negative count would wrap.
            if (sides < 1)
                return false;
            // One vertex fewer than there are sides is expected, then the face. For 5 sides,
            // vertices stand at i + 1 to i + 4 and the face at i + 5.
            for (; k < i + static_cast<std::size_t>(sides); ++k)
                if (!ownedAt(elements, k, ET_REGULAR_POLYGON_VERTEX, i))
                    return false;
            if (!faceAt(elements, k, sides))
                return false;
            break;
        }
        case EK_POLYHEDRON: {
            // k runs on from the vertices into the faces, so all generated vertices must precede
            // the first face.
            const auto& p = static_cast<const PolyhedronElement&>(e);
            for (int v = 0; v < p.generatedVertexCount; ++v, ++k)
                if (!ownedAt(elements, k, ET_POLYHEDRON_VERTEX, i))
                    return false;
            for (int f = 0; f < p.faceCount; ++f, ++k)
                if (!faceAt(elements, k, p.verticesPerFace))
                    return false;
            break;
        }
        default: break;
        }
        // Steps over the owner and its sub-elements; for an element with none this is a step of
        // one.
        i += 1 + static_cast<std::size_t>(sub);
    }
    return true;
}

// One element record; null when the record is damaged or does not fit its place.
std::unique_ptr<Element> readElement(FieldReader& io, int32_t position) {
    const int32_t type = io.in.i32();
    const int32_t storedParents = io.in.i32();
    // The type must have a catalogue row before its parent count or class is looked up. On a
    // failed read both numbers may be zeros, hence the test of ok() first.
    if (!io.ok() || !catalogueEntry(type))
        return nullptr;
    // For a type with a fixed count, the catalogue decides how many parent indices follow and the
    // stored count is passed over.
    int32_t parentCount = parentCountOf(type, 0);
    if (type == ET_POLYGON || type == ET_CALCULATED_NUMBER) {
        // The stored count is used, and its parent positions must follow.
        if (!io.fits(storedParents, 4))
            return nullptr;
        parentCount = storedParents;
    }
    // The parent count sizes the element before its fields are read, since commonFields fills
    // whatever parentIndices it finds.
    std::unique_ptr<Element> e = createForReading(type, parentCount);
    if (!e)
        return nullptr;
    commonFields(io, *e);
    // Must precede the index check: a failed reader yields zeros, and 0 would look like a valid
    // parent for any record but the first.
    if (!io.ok())
        return nullptr;
    for (int32_t p : e->parentIndices)
        if (p < 0 || p >= position)
            return nullptr;
    if (!parentKindsFit(io, *e))
        return nullptr;
    classBody(io, *e);
    if (!io.ok())
        return nullptr;
    // Overrides the stored index so that it agrees with the list position that children refer to.
    e->index = position;
    return e;
}

} // namespace

uint32_t admittedParentKinds(int32_t type, int32_t slot) {
    if (slot < 0)
        return 0;
    const SlotKinds kinds = slotKindsOf(type);
    // A variable type answers alike for any slot from 0 up: slot 40 of a polygon takes a point.
    // For the others the array ends at slot 2, and an unused slot there gives 0, as slot 2 of a
    // segment does.
    if (kinds.every)
        return kinds.every;
    return slot < 3 ? kinds.slot[static_cast<std::size_t>(slot)] : 0;
}

std::vector<uint8_t> encodeConstruction(const FileHeader& header, ElementList& list) {
    FileHeader h = header;
    // Works on a copy, so that the file carries the current format version, whatever the caller's
    // header says, and headerFields writes the fields that version calls for.
    h.version = FILE_FORMAT_VERSION;
    // Must come before the records, which store each element's index and those of its parents.
    list.prepareIndices();

    FieldWriter io;
    // Only a capacity estimate to save regrowth; a larger construction still fits.
    io.out.reserve(256 + static_cast<std::size_t>(list.countAll()) * 64);
    io.out.u32(FILE_MAGIC);
    io.text(FILE_PRODUCT);
    io.out.u32(h.version);
    headerFields(io, std::as_const(h));
    io.out.i32(list.countAll());
    for (const Element* e = list.head(); e; e = e->next()) {
        io.out.i32(e->type);
        io.out.i32(e->parentCount);
        commonFields(io, *e);
        classBody(io, *e);
    }
    return io.out.take();
}

LoadResult decodeConstruction(std::span<const uint8_t> bytes, ConstructionFileData& out) {
    FieldReader io(bytes);
    if (io.in.u32() != FILE_MAGIC || !io.ok())
        return LOAD_NOT_CONSTRUCTION;
    // The length is compared but never used to size the read: exactly sizeof FILE_PRODUCT bytes
    // are taken. That size includes the closing zero, as does the length that text() writes. ok()
    // is tested before memcmp because a short file gives an empty span.
    const int32_t productLength = io.in.i32();
    const auto product = io.in.bytes(sizeof FILE_PRODUCT);
    if (!io.ok() || productLength != static_cast<int32_t>(sizeof FILE_PRODUCT) ||
        std::memcmp(product.data(), FILE_PRODUCT, sizeof FILE_PRODUCT) != 0)
        return LOAD_NOT_CONSTRUCTION;

    FileHeader header;
    header.version = io.in.u32();
    if (!io.ok())
        return LOAD_NOT_CONSTRUCTION;
    // Tested before the header fields, whose layout a newer major version may have changed. Only
    // the thousands count, so a file with a higher minor part is still read.
    if (header.version / 1000 > FILE_FORMAT_VERSION / 1000)
        return LOAD_NEWER_VERSION;
    headerFields(io, header);

    // Each record needs at least 40 bytes, so with 4000 bytes left a count above 100 is refused
    // before anything is reserved for it.
    const int32_t count = io.count(MIN_RECORD_BYTES);
    if (!io.ok())
        return LOAD_NOT_CONSTRUCTION;
    io.elements.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<Element> e = readElement(io, i);
        if (!e)
            return LOAD_NOT_CONSTRUCTION;
        io.elements.push_back(std::move(e));
    }
    // Runs on the complete sequence, because an owner's sub-elements come after it and could not
    // be checked while it was being read.
    if (!compoundsIntact(io.elements))
        return LOAD_NOT_CONSTRUCTION;

    ElementList list;
    list.reserve(count);
    for (auto& e : io.elements)
        list.append(std::move(e));
    list.rebindParents();
    // `out` is first touched here, when nothing can be refused any more.
    out.header = header;
    out.list = std::move(list);
    return LOAD_READ;
}

LoadResult readConstructionFile(const std::filesystem::path& path, ConstructionFileData& out) {
    std::vector<uint8_t> bytes;
    // Any status other than Read is reported as LOAD_CANNOT_OPEN; complaints about the contents
    // come from decodeConstruction.
    if (readRegularFile(path, bytes) != FileReadStatus::Read)
        return LOAD_CANNOT_OPEN;
    return decodeConstruction(bytes, out);
}

// Leaves the version alone, since encodeConstruction stamps it, and takes the viewer mode from the
// caller rather than from the construction.
FileHeader headerOf(const Construction& c, int32_t viewerMode) {
    FileHeader h;
    h.backgroundColour = c.backgroundColour;
    h.hiddenColour = c.hiddenColour;
    h.selectionColour = c.selectionColour;
    h.antialiasing = c.antialiasing;
    h.angleUnit = c.angleUnit;
    h.viewerMode = viewerMode;
    h.view = c.view;
    h.labelFont = c.labelFont;
    h.labelColour = c.labelColour;
    return h;
}

bool writeConstruction(Construction& c, const std::filesystem::path& path, int32_t viewerMode) {
    const std::vector<uint8_t> bytes = encodeConstruction(headerOf(c, viewerMode), c.currentList());
    // The flags and the history change only after the replacement has succeeded, so a failed save
    // leaves the construction still marked as modified if it was.
    if (!replaceFileContents(path, bytes))
        return false;
    c.isNew = false;
    c.resetHistory();
    c.modified = false;
    return true;
}

LoadResult readConstruction(Construction& c, const std::filesystem::path& path) {
    // Decodes into a local first, so on any failure the open construction keeps its settings and
    // its list.
    ConstructionFileData data;
    const LoadResult result = readConstructionFile(path, data);
    if (result != LOAD_READ)
        return result;
    const FileHeader& h = data.header;
    c.backgroundColour = h.backgroundColour;
    // For a file older than major version 2, these two are the FileHeader's initial values, not
    // the colours the construction had before.
    c.hiddenColour = h.hiddenColour;
    c.selectionColour = h.selectionColour;
    c.antialiasing = h.antialiasing;
    c.angleUnit = static_cast<AngleUnit>(h.angleUnit);
    c.viewerMode = h.viewerMode;
    c.view = h.view;
    c.labelFont = h.labelFont;
    c.labelColour = h.labelColour;
    c.installList(std::move(data.list));
    return LOAD_READ;
}

} // namespace kaln
