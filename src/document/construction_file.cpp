/*
 * Converts a construction to and from the bytes of a .k3d file and moves the result into or out of
 * a live Construction. Encoding and decoding run the same field templates, once with a FieldWriter
 * and once with a FieldReader, so the order of calls in those templates is the file layout.
 * Decoding builds the elements one record at a time, each checked against those before it, then
 * checks the compounds as a whole and only then links the list. Failures are collected in the
 * reader's state and tested after groups of fields. Settings reach the Construction only after a
 * complete decode.
 */
#include "document/construction_file.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "document/byte_io.h"
#include "document/construction.h"
#include "document/element_fields.h"
#include "model/elements/loci.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/points.h"
#include "model/elements/polygons.h"
#include "model/elements/polyhedra.h"
#include "model/elements/regular_polygons.h"
#include "model/elements/straight.h"
#include "model/elements/texts.h"

namespace kaln {

namespace {

// Type, parent count, size, shape, colour, selection carry, visible, index, name length and
// show label: no record is shorter.
constexpr std::size_t MIN_RECORD_BYTES = 10 * 4;

// The bytes of a C string: up to its first zero, at most `limit`.
std::string_view cString(std::string_view s, std::size_t limit = std::string_view::npos) {
    // With no zero in s, find gives npos, the largest value, so the minimum is the limit and
    // substr clamps it to the end: "abc" with limit 99 stays "abc".
    const std::size_t zero = s.find('\0');
    return s.substr(0, std::min(zero, limit));
}

// ---- the two directions of one field table --------------------------------------------
//
// The header, the common part of a record and each class body (model/element_fields.h) are
// described once, as function templates over an `Io` that either writes the fields it is
// handed or reads them into place.

class FieldWriter {
  public:
    // Tested with if constexpr in the shared templates, so their checking branches may call
    // require and parentRead, which this class does not have.
    static constexpr bool reading = false;

    // The first argument is the dump's name for the field, plain or wrapped in fileOnly; both are
    // accepted and ignored, so a fileOnly field is still written.
    void i32(auto, const int32_t& v) { out.i32(v); }
    void u32(auto, const uint32_t& v) { out.u32(v); }
    void u8(auto, const uint8_t& v) { out.u8(v); }
    void f32(auto, const float& v) { out.f32(v); }
    void f64(auto, const double& v) { out.f64(v); }
    void vec3(auto, const Vec3& v) {
        out.f64(v.x);
        out.f64(v.y);
        out.f64(v.z);
    }
    void planePoints(auto name, const PlanePoints& p) {
        vec3(name, p.p0);
        vec3(name, p.p1);
        vec3(name, p.p2);
    }
    void rect(auto, const LabelRect& r) {
        out.i32(r.left);
        out.i32(r.top);
        out.i32(r.right);
        out.i32(r.bottom);
    }
    // Written as 32 raw bytes with no length in front; the reader takes the same fixed size.
    void faceName(auto, const std::array<char, 32>& name) { out.bytes(name.data(), name.size()); }
    // A string that is always present: its bytes and a zero.
    void text(auto, const std::string& s) { present(cString(s)); }
    // An element name: absent, or at most 99 bytes and a zero.
    void name(auto, const std::optional<std::string>& s) {
        // A length of 0 marks an absent name, while a present but empty one is stored as length 1
        // and a zero byte. The cut at 99 keeps the stored length within the 100 that the reader
        // accepts.
        if (s)
            present(cString(*s, MAX_STORED_NAME - 1));
        else
            out.i32(0);
    }
    void i32s(auto, const std::vector<int32_t>& v) {
        out.i32(static_cast<int32_t>(v.size()));
        for (int32_t x : v)
            out.i32(x);
    }
    void f64s(auto, const std::vector<double>& v) {
        out.i32(static_cast<int32_t>(v.size()));
        for (double x : v)
            out.f64(x);
    }
    // What only the dump shows.
    void shown(auto, const auto&) {}
    void shownEach(auto, const auto&, auto) {}
    bool ok() const { return true; }

    ByteWriter out;

  private:
    void present(std::string_view s) {
        // The length counts the terminating zero: "AB" is stored as 3, then A, B and 0.
        out.i32(static_cast<int32_t>(s.size() + 1));
        out.bytes(s.data(), s.size());
        out.u8(0);
    }
};

// Mirror of FieldWriter: each method must consume exactly what its counterpart writes. Nothing is
// thrown on bad input; the failure stays in the ByteReader and callers must test ok() before they
// rely on the values.
class FieldReader {
  public:
    static constexpr bool reading = true;

    explicit FieldReader(std::span<const uint8_t> bytes) : in(bytes) {}

    void i32(auto, int32_t& v) { v = in.i32(); }
    void u32(auto, uint32_t& v) { v = in.u32(); }
    void u8(auto, uint8_t& v) { v = in.u8(); }
    void f32(auto, float& v) { v = in.f32(); }
    void f64(auto, double& v) { v = in.f64(); }
    void vec3(auto, Vec3& v) {
        v.x = in.f64();
        v.y = in.f64();
        v.z = in.f64();
    }
    void planePoints(auto name, PlanePoints& p) {
        vec3(name, p.p0);
        vec3(name, p.p1);
        vec3(name, p.p2);
    }
    void rect(auto, LabelRect& r) {
        r.left = in.i32();
        r.top = in.i32();
        r.right = in.i32();
        r.bottom = in.i32();
    }
    void faceName(auto, std::array<char, 32>& name) {
        const auto b = in.bytes(name.size());
        // The copy takes the full 32 bytes, so it must be skipped when no bytes came back; the
        // field then keeps what it held.
        if (!b.empty())
            std::memcpy(name.data(), b.data(), name.size());
    }
    void text(auto, std::string& s) {
        const int32_t n = in.i32();
        // The stored length includes the terminating zero, which cString cuts off again.
        const auto b = take(n);
        s.assign(cString({reinterpret_cast<const char*>(b.data()), b.size()}));
    }
    void name(auto, std::optional<std::string>& s) {
        const int32_t n = in.i32();
        // Refuses lengths above 100 here; a negative length is refused by take.
        if (n > MAX_STORED_NAME)
            in.fail();
        const auto b = take(n);
        if (!ok() || n == 0)
            s.reset();
        else
            s = std::string(cString({reinterpret_cast<const char*>(b.data()), b.size()}));
    }
    void i32s(auto, std::vector<int32_t>& v) {
        // The count is checked against the remaining bytes before the vector is sized: with 40
        // bytes left at most 10 items pass. A refused count comes back as 0 and empties the
        // vector.
        const int32_t n = count(4);
        v.assign(static_cast<std::size_t>(n), 0);
        for (int32_t& x : v)
            x = in.i32();
    }
    void f64s(auto, std::vector<double>& v) {
        const int32_t n = count(8);
        v.assign(static_cast<std::size_t>(n), 0.0);
        for (double& x : v)
            x = in.f64();
    }
    // What only the dump shows.
    void shown(auto, const auto&) {}
    void shownEach(auto, const auto&, auto) {}

    // The parent at `slot`, already read: parents stand before their children.
    const Element& parentRead(const Element& e, int slot) const {
        // Neither index is checked here. readElement must have confirmed that the parent positions
        // lie below the current record before anything calls this.
        return *elements[static_cast<std::size_t>(e.parentIndices[static_cast<std::size_t>(slot)])];
    }

    // Whether n items of `itemBytes` each can follow: not negative, nor more than the
    // remaining bytes can hold.
    bool fits(int32_t n, std::size_t itemBytes) const {
        // The sign is tested first because a negative n would convert to a huge size. Dividing the
        // remaining bytes, instead of multiplying n, cannot overflow: 43 bytes hold 43 / 4 = 10
        // items of 4.
        return n >= 0 && static_cast<std::size_t>(n) <= in.remaining() / itemBytes;
    }
    // A count of items of `itemBytes` each that must follow; 0 (and a failed reader) when
    // they cannot.
    int32_t count(std::size_t itemBytes) {
        const int32_t n = in.i32();
        if (!fits(n, itemBytes)) {
            in.fail();
            return 0;
        }
        return n;
    }
    // Puts a contradiction between fields into the same failed state as a short read, so one ok()
    // test covers both.
    void require(bool condition) {
        if (!condition)
            in.fail();
    }
    bool ok() const { return in.ok(); }

    ByteReader in;
    // The elements read so far, by list position.
    std::vector<std::unique_ptr<Element>> elements;

  private:
    std::span<const uint8_t> take(int32_t n) {
        // Must come before the conversion to size_t, which would turn -1 into the largest size.
        if (n < 0) {
            in.fail();
            return {};
        }
        return in.bytes(static_cast<std::size_t>(n));
    }
};

// ---- header -------------------------------------------------------------------------------

bool hasSelectionColours(uint32_t version) {
    // Integer division leaves the major part: 1900 gives 1 and has no such colours, 2000 gives 2
    // and has them.
    return version / 1000 >= 2;
}

// Fields 4 to 23, after the magic, the product string and the version.
template <class Io, class H> void headerFields(Io& io, H& h) {
    io.u32("backgroundColour", h.backgroundColour);
    // The layout depends on h.version, so it must be set before this template runs. When the two
    // colours are missing from a file, the header keeps its OLD_ defaults.
    if (hasSelectionColours(h.version)) {
        io.u32("hiddenColour", h.hiddenColour);
        io.u32("selectionColour", h.selectionColour);
    }
    io.i32("antialiasing", h.antialiasing);
    io.i32("axesShown", h.view.axesShown);
    io.i32("axesArrows", h.view.axesArrows);
    io.f64("axesLength", h.view.axesLength);
    io.i32("angleUnit", h.angleUnit);
    io.i32("autoRotate", h.view.autoRotate);
    io.i32("rotationSpeed", h.view.rotationSpeed);
    io.i32("rotationReverse", h.view.rotationReverse);
    io.i32("projection", h.view.projection);
    io.i32("viewerMode", h.viewerMode);
    io.f32("panX", h.view.panX);
    io.f32("panY", h.view.panY);
    io.f32("viewDistance", h.view.viewDistance);
    io.f32("tilt", h.view.tilt);
    io.f32("spareAngle", h.view.spareAngle);
    io.f32("turn", h.view.turn);
    fontFields(io, h.labelFont, h.labelColour);
}

// ---- element records ----------------------------------------------------------------------

// Fields 3 to 11 of a record: everything between the parent count and the class body.
template <class Io, class E> void commonFields(Io& io, E& e) {
    io.i32("size", e.size);
    io.i32("shape", e.shape);
    io.u32("colour", e.colour);
    io.i32("selectionCarry", e.selectionCarry);
    io.i32("visible", e.visible);
    io.i32("index", e.index);
    io.name("name", e.name);
    io.i32("showLabel", e.showLabel);
    // No count is written here because it stands at the start of the record. On reading, the
    // element must already have been created with its number of parents, since the loop fills only
    // existing slots.
    for (auto& p : e.parentIndices)
        io.i32("parent", p);
}

// Every computation reads its parents as the family its slot names; a file must not hand it
// anything else.
bool parentKindsFit(const FieldReader& io, const Element& e) {
    // Needs parent positions already checked for range, and must itself precede classFields, where
    // polygonFields casts parent 0 to a polygon without a further test.
    for (int32_t s = 0; s < e.parentCount; ++s)
        if (!parentFits(e.type, s, io.parentRead(e, s).kind))
            return false;
    return true;
}

// Whether the element at `i` is a sub-element of `type` owned by the element at `owner`.
bool ownedAt(const std::vector<std::unique_ptr<Element>>& elements, std::size_t i, int32_t type,
             std::size_t owner) {
    const Element& e = *elements[i];
    // The type is compared first, so the first parent is looked at only in an element of the
    // expected sub-element type.
    return e.type == type && e.parentIndices[0] == static_cast<int32_t>(owner);
}

bool faceAt(const std::vector<std::unique_ptr<Element>>& elements, std::size_t i,
            int32_t vertexCount) {
    const Element& e = *elements[i];
    // A face is an ordinary polygon with its vertices as parents, so it is recognised by type and
    // parent count instead of by an owner.
    return e.type == ET_POLYGON && e.parentCount == vertexCount;
}

// Every compound owner is followed by exactly its sub-elements, and sub-elements stand
// nowhere else: the walks that step over compounds and the owners' computations count on it.
bool compoundsIntact(const std::vector<std::unique_ptr<Element>>& elements) {
    const std::size_t n = elements.size();
    for (std::size_t i = 0; i < n;) {
        const Element& e = *elements[i];
        // The loop steps from owner to owner, so a sub-element met here stands outside any
        // compound.
        if (isSubElementType(e.type))
            return false;
        const int sub = subElementCount(e);
        // The owner takes one of the n - i remaining places, so at most n - i - 1 sub-elements can
        // follow: with n = 10 and i = 6, up to 3. The position lookups below rely on this bound.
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
            // Must precede the conversion to size_t in the loop below, where a negative count
            // would wrap.
            if (sides < 1)
                return false;
            // The run holds sides - 1 vertices and then the face. For 5 sides at i = 10, positions
            // 11 to 14 are vertices and 15 is a face with 5 parents.
            for (; k < i + static_cast<std::size_t>(sides); ++k)
                if (!ownedAt(elements, k, ET_REGULAR_POLYGON_VERTEX, i))
                    return false;
            if (!faceAt(elements, k, sides))
                return false;
            break;
        }
        case EK_POLYHEDRON: {
            const auto& p = static_cast<const PolyhedronElement&>(e);
            // Generated vertices come first and k runs on into the faces: an owner at 0 with 4
            // generated vertices and 6 faces has vertices at 1 to 4 and faces at 5 to 10.
            // polyhedronFields has already matched the stored counts to the element's own.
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
        // Jumps over the owner and its run: coordinates at 4 with 3 sub-elements lead on to 8.
        i += 1 + static_cast<std::size_t>(sub);
    }
    return true;
}

// One element record; null when the record is damaged or does not fit its place.
std::unique_ptr<Element> readElement(FieldReader& io, int32_t position) {
    const int32_t type = io.in.i32();
    const int32_t storedParents = io.in.i32();
    // An unknown type ends the load, since without its class the length of the record's body
    // cannot be known.
    if (!io.ok() || !catalogueEntry(type))
        return nullptr;
    // The catalogue sets the number of parents whatever the record stores, except for the two
    // types below.
    int32_t parentCount = parentCountOf(type, 0);
    if (type == ET_POLYGON || type == ET_CALCULATED_NUMBER) {
        // The stored count is used, and its parent positions must follow.
        if (!io.fits(storedParents, 4))
            return nullptr;
        parentCount = storedParents;
    }
    std::unique_ptr<Element> e = createForReading(type, parentCount);
    if (!e)
        return nullptr;
    commonFields(io, *e);
    if (!io.ok())
        return nullptr;
    // Parents must lie strictly earlier, so the record at position 3 may name only 0 to 2. This
    // rules out cycles and self-reference, and lets parentRead index the elements read so far.
    for (int32_t p : e->parentIndices)
        if (p < 0 || p >= position)
            return nullptr;
    if (!parentKindsFit(io, *e))
        return nullptr;
    classFields(io, *e);
    if (!io.ok())
        return nullptr;
    // The position in the file replaces the stored index, which therefore has no influence on the
    // loaded list.
    e->index = position;
    return e;
}

} // namespace

std::vector<uint8_t> encodeConstruction(const FileHeader& header, ElementList& list) {
    FileHeader h = header;
    // headerFields chooses its layout by this version, so a header that came from an old file must
    // be raised first or its two selection colours would be left out.
    h.version = FILE_FORMAT_VERSION;
    // Must run before any record is written, because commonFields stores the index and the parent
    // positions as they stand in the elements.
    list.prepareIndices();

    FieldWriter io;
    // Only an estimate to save regrowth; the output may be longer.
    io.out.reserve(256 + static_cast<std::size_t>(list.countAll()) * 64);
    io.out.u32(FILE_MAGIC);
    io.text("product", std::string(FILE_PRODUCT));
    io.out.u32(h.version);
    headerFields(io, std::as_const(h));
    io.out.i32(list.countAll());
    for (const Element* e = list.head(); e; e = e->next()) {
        // Type and parent count stay outside commonFields because the reader needs both to create
        // the element before it can fill any field.
        io.out.i32(e->type);
        io.out.i32(e->parentCount);
        commonFields(io, *e);
        classFields(io, *e);
    }
    return io.out.take();
}

LoadResult decodeConstruction(std::span<const uint8_t> bytes, ConstructionFileData& out) {
    FieldReader io(bytes);
    if (io.in.u32() != FILE_MAGIC || !io.ok())
        return LOAD_NOT_CONSTRUCTION;
    const int32_t productLength = io.in.i32();
    const auto product = io.in.bytes(sizeof FILE_PRODUCT);
    // sizeof includes the terminating zero, so "KALN3D" must have a stored length of 7, matching
    // what text() writes. A fixed 7 bytes are read whatever length is stored, and ok() is tested
    // before memcmp touches them.
    if (!io.ok() || productLength != static_cast<int32_t>(sizeof FILE_PRODUCT) ||
        std::memcmp(product.data(), FILE_PRODUCT, sizeof FILE_PRODUCT) != 0)
        return LOAD_NOT_CONSTRUCTION;

    FileHeader header;
    header.version = io.in.u32();
    if (!io.ok())
        return LOAD_NOT_CONSTRUCTION;
    // Only the major part decides: a program at 2300 goes on with a file at 2900 but refuses 3000,
    // before reading header fields whose layout it may not know.
    if (header.version / 1000 > FILE_FORMAT_VERSION / 1000)
        return LOAD_NEWER_VERSION;
    headerFields(io, header);

    // Each record needs at least 40 bytes, so 4000 remaining bytes allow at most 100 elements,
    // which also bounds the reserve below. The ok() test after it catches failures from the header
    // fields too.
    const int32_t count = io.count(MIN_RECORD_BYTES);
    if (!io.ok())
        return LOAD_NOT_CONSTRUCTION;
    io.elements.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<Element> e = readElement(io, i);
        if (!e)
            return LOAD_NOT_CONSTRUCTION;
        // Must be stored before the next record is read, since that record may name this element
        // as a parent.
        io.elements.push_back(std::move(e));
    }
    // Can be checked only once all records are read, because sub-elements follow their owner.
    if (!compoundsIntact(io.elements))
        return LOAD_NOT_CONSTRUCTION;

    ElementList list;
    list.reserve(count);
    for (auto& e : io.elements)
        list.append(std::move(e));
    // Binding waits until every element has been appended; only after it is anything written to
    // out.
    list.rebindParents();
    out.header = header;
    out.list = std::move(list);
    return LOAD_READ;
}

LoadResult readConstructionFile(const std::filesystem::path& path, ConstructionFileData& out) {
    std::vector<uint8_t> bytes;
    if (readRegularFile(path, bytes) != FileReadStatus::Read)
        return LOAD_CANNOT_OPEN;
    return decodeConstruction(bytes, out);
}

LoadResult readConstructionBytes(std::span<const uint8_t> bytes, ConstructionFileData& out) {
    // Bytes handed in do not pass through readRegularFile, so the size limit is applied here.
    if (bytes.size() > MAX_READ_FILE_BYTES)
        return LOAD_CANNOT_OPEN;
    return decodeConstruction(bytes, out);
}

// The viewer mode comes from the argument, not from the construction's own field, and the version
// keeps its default.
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
    // Returning here leaves the history and flags alone, though encoding has already renumbered
    // the list.
    if (!replaceFileContents(path, bytes))
        return false;
    c.isNew = false;
    c.resetHistory();
    // Cleared after resetHistory, so the flag ends false whatever that call does to it.
    c.modified = false;
    return true;
}

namespace {

// Shared last step of both readConstruction overloads. Any result but LOAD_READ is passed straight
// through before c is touched; otherwise the list is moved out of data, which must not be used for
// it afterwards.
LoadResult takeConstruction(Construction& c, LoadResult result, ConstructionFileData& data) {
    if (result != LOAD_READ)
        return result;
    const FileHeader& h = data.header;
    c.backgroundColour = h.backgroundColour;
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

} // namespace

LoadResult readConstruction(Construction& c, const std::filesystem::path& path) {
    ConstructionFileData data;
    const LoadResult result = readConstructionFile(path, data);
    return takeConstruction(c, result, data);
}

LoadResult readConstruction(Construction& c, std::span<const uint8_t> bytes) {
    ConstructionFileData data;
    const LoadResult result = readConstructionBytes(bytes, data);
    return takeConstruction(c, result, data);
}

} // namespace kaln
