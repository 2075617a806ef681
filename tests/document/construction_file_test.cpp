/*
 * Pins down the construction file format with bytes written by hand, constructions written and
 * read back, and damaged input that has to be refused. The hand-made files come from small
 * ByteWriter helpers that state the layout without calling encodeConstruction: headerBytes gives
 * the header, and file adds the element count and the records a test writes. decodeConstruction
 * turns bytes into a ConstructionFileData or an error result. everyClass supplies the element list
 * that the round-trip, truncation and disk tests share. The last groups save whole documents in a
 * scratch folder and compare the shipped examples with their builders.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/byte_io.h"
#include "document/construction.h"
#include "document/construction_file.h"
#include "expr/expression.h"
#include "model/elements/compounds.h"
#include "model/elements/loci.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/points.h"
#include "model/elements/polygons.h"
#include "model/elements/polyhedra.h"
#include "model/elements/regular_polygons.h"
#include "model/elements/straight.h"
#include "model/elements/texts.h"
#include "model/example_constructions.h"
#include "support/scratch_folder.h"

namespace kaln {
namespace {

using Bytes = std::vector<uint8_t>;

// ---- an independent statement of the layout, for writing files by hand -----------------

struct HeaderValues {
    // The major version is this number divided by 1000: 2100 is major 2, 1999 is major 1.
    uint32_t version = 2100;
    uint32_t background = 0x00112233;
    uint32_t hidden = 0x00445566;
    uint32_t selection = 0x00778899;
    int32_t antialiasing = 1;
    int32_t axesShown = 0;
    int32_t axesArrows = 1;
    double axesLength = 2.5;
    int32_t angleUnit = 2;
    int32_t autoRotate = 1;
    int32_t rotationSpeed = 3;
    int32_t rotationReverse = 1;
    int32_t projection = 1;
    int32_t viewerMode = 1;
    // In file order: panX, panY, viewDistance, tilt, spareAngle, turn. All six are exact in binary
    // floating point, so they can be compared for equality.
    float camera[6] = {0.5f, -0.25f, -20.0f, 10.0f, 7.0f, 33.0f};
    uint32_t labelColour = 0x0000FF00;
};

// A font with its colour takes 64 bytes: five 32-bit fields, the height first and the weight last,
// eight single bytes from italic to pitch and family, 32 bytes of face name, and the colour.
void fontBytes(ByteWriter& w, uint32_t colour) {
    for (int32_t v : {-12, 0, 0, 0, 700})
        w.i32(v);
    for (uint8_t b : {1, 0, 0, 0, 3, 2, 1, 34})
        w.u8(b);
    // An array initialised this way has zeros after the name, so all 32 bytes are defined.
    char face[32] = "Arial";
    w.bytes(face, sizeof face);
    w.u32(colour);
}

// With the default values the header is 163 bytes long. Tests that need an offset take the size of
// this result.
ByteWriter headerBytes(const HeaderValues& h = {}) {
    ByteWriter w;
    w.u32(0x0AC93BE1);
    // The length counts the closing zero, which the literal brings along as its seventh byte.
    w.i32(7);
    w.bytes("KALN3D", 7);
    w.u32(h.version);
    w.u32(h.background);
    // Files of major version 1 lack these two colours, so everything after the background colour
    // sits eight bytes earlier in them.
    if (h.version / 1000 >= 2) {
        w.u32(h.hidden);
        w.u32(h.selection);
    }
    w.i32(h.antialiasing);
    w.i32(h.axesShown);
    w.i32(h.axesArrows);
    w.f64(h.axesLength);
    w.i32(h.angleUnit);
    w.i32(h.autoRotate);
    w.i32(h.rotationSpeed);
    w.i32(h.rotationReverse);
    w.i32(h.projection);
    w.i32(h.viewerMode);
    for (float f : h.camera)
        w.f32(f);
    fontBytes(w, h.labelColour);
    return w;
}

// The common part of a record: type to parent positions.
void recordStart(ByteWriter& w, int32_t type, int32_t parentCount, std::vector<int32_t> parents,
                 int32_t index, std::optional<std::string> name = std::nullopt) {
    w.i32(type);
    // Written as given, not taken from the size of parents, so a test can claim a count that its
    // positions do not match.
    w.i32(parentCount);
    w.i32(2);          // size
    w.i32(1);          // shape
    w.u32(0x000000FF); // colour
    w.i32(0);          // selection carry
    w.i32(1);          // visible
    w.i32(index);
    if (name) {
        // The length includes the closing zero: the name Pt is stored as 3 followed by three
        // bytes. Without a name the length is 0 and nothing follows it.
        w.i32(static_cast<int32_t>(name->size() + 1));
        w.bytes(name->data(), name->size());
        w.u8(0);
    } else {
        w.i32(0);
    }
    w.i32(1); // show label
    for (int32_t p : parents)
        w.i32(p);
}

// The common part takes 40 bytes and the position 24, so an unnamed point is 64 bytes long.
void freePoint(ByteWriter& w, int32_t index, double x = 0, double y = 0, double z = 0) {
    recordStart(w, ET_FREE_POINT, 0, {}, index);
    w.f64(x);
    w.f64(y);
    w.f64(z);
}

// Zeros will do for the stored coordinates, because the reader takes them as they are.
void segment(ByteWriter& w, int32_t index, int32_t a, int32_t b) {
    recordStart(w, ET_SEGMENT, 2, {a, b}, index);
    for (int i = 0; i < 6; ++i)
        w.f64(0);
}

// The part that the number records here share: label left and top, font with colour, value and
// decimals. A parameter adds its two bounds, a calculated number its codes, slots and expression,
// a coordinate nothing.
void numberBody(ByteWriter& w, uint32_t colour = 0x00C0C0C0) {
    w.i32(10);
    w.i32(20);
    fontBytes(w, colour);
    w.f64(1.5);
    w.i32(2);
}

void parameter(ByteWriter& w, int32_t index) {
    recordStart(w, ET_PARAMETER, 0, {}, index);
    numberBody(w);
    w.f64(0);
    w.f64(10);
}

// A file of the header and the records `records` writes, announcing `count` of them.
Bytes file(int32_t count, const std::function<void(ByteWriter&)>& records,
           const HeaderValues& h = {}) {
    // The count is written apart from the records, so a test can announce more or fewer than it
    // writes.
    ByteWriter w = headerBytes(h);
    w.i32(count);
    records(w);
    return w.take();
}

LoadResult decode(const Bytes& bytes) {
    ConstructionFileData data;
    return decodeConstruction(bytes, data);
}

// ---- a construction with an element of every class --------------------------------------

template <class T>
T* add(ElementList& list, int32_t type, std::vector<Element*> parents,
       uint32_t colour = 0x000000FF) {
    // The parent count is passed here so that the slots exist when the loop fills them.
    auto e = createElement(type, 3, 1, colour, static_cast<int32_t>(parents.size()));
    for (std::size_t i = 0; i < parents.size(); ++i)
        e->parents[i] = parents[i];
    // The list takes ownership and the caller gets a plain pointer into it. The cast is unchecked,
    // so T must be the class that createElement makes for this type, or a base of it.
    return static_cast<T*>(list.append(std::move(e)));
}

// Keeps the order of the new elements: an owner goes in first, then its vertices and faces, which
// is the run the reader insists on.
void addAll(ElementList& list, NewElements made) {
    for (auto& e : made)
        list.append(std::move(e));
}

// Stored values are set by hand, not computed. Positions matter: FieldsComeBackWhereTheyWere looks
// up elements 1, 9, 11 and 13 to 17 by number and the text as the tail, so a new element belongs
// after the calculated number and before the text. Each call builds the same contents anew, which
// lets a test compare against a second copy.
ElementList everyClass() {
    ElementList l;
    auto* a = add<PointElement>(l, ET_FREE_POINT, {});
    a->position = {1, 2, 3};
    a->name = "A";
    auto* b = add<PointElement>(l, ET_FIXED_POINT, {});
    b->position = {-1.25, 0.5, 4};
    b->visible = 0;
    b->selectionCarry = 1;
    auto* c = add<PointElement>(l, ET_FREE_POINT, {});
    c->position = {0.1, -7, 2};
    c->showLabel = 0;
    c->name = "";
    auto* line = add<StraightElement>(l, ET_LINE, {a, b});
    line->first = {1, 2, 3};
    line->second = {4, 5, 6};
    add<Element>(l, ET_SEGMENT, {a, c});
    add<Element>(l, ET_RAY, {b, c});
    add<Element>(l, ET_VECTOR, {c, a});
    add<Element>(l, ET_CIRCLE_3_POINTS, {a, b, c});
    add<Element>(l, ET_ARC_3_POINTS, {a, b, c});
    auto* plane = add<PlaneElement>(l, ET_PLANE_3_POINTS, {a, b, c});
    plane->planePoints = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9.5}};
    auto* polygon = add<PolygonElement>(l, ET_POLYGON, {a, b, c});
    auto* image = add<PolygonElement>(l, ET_POLYGON_CENTRAL_SYMMETRY, {polygon, a});
    // The image has two parents, the polygon and the centre, but three vertices, so its count is
    // copied from the source polygon.
    image->setVertexCount(polygon->vertexCount);
    add<Element>(l, ET_SPHERE, {a, b});
    auto* x = add<IntersectionPointElement>(l, ET_INTERSECTION_STRAIGHT_FLAT, {line, plane});
    x->solutionIndex = 1;
    x->position = {9, 8, 7};
    auto* on = add<PointOnElement>(l, ET_POINT_ON_ELEMENT, {line});
    on->parameterU = 0.25;
    on->parameterV = -3.5;
    auto* p = add<ParameterElement>(l, ET_PARAMETER, {});
    p->value = 2;
    p->min = -1;
    p->max = 12.75;
    p->labelRect = {5, 6, 50, 20};
    p->decimals = 3;
    p->font.faceName = {'T', 'i', 'm', 'e', 's'};
    p->colour = 0x00123456;
    auto* m = add<MeasurementElement>(l, ET_DISTANCE_POINT_POINT, {a, b});
    m->labelRect = {1, 2, 3, 4};
    auto* calc = add<CalculatedNumberElement>(l, ET_CALCULATED_NUMBER, {p, m});
    CompiledExpression compiled;
    // The file stores codes and slots beside the source text, so the element needs all three from
    // the same expression.
    EXPECT_TRUE(compileExpression("a*2+b/3", "AB", compiled));
    calc->codes = compiled.codes;
    calc->slots = compiled.slots;
    calc->expression = "a*2+b/3";
    add<Element>(l, ET_POINT_FROM_NUMBERS, {p, m, calc});
    add<Element>(l, ET_LOCUS_OF_POINT, {x, on});
    add<Element>(l, ET_LOCUS_OF_SEGMENT, {line, p});
    add<Element>(l, ET_LOCUS_OF_POINT_ON_SURFACE, {x, on});
    // The hexagon takes positions 22 to 28: the owner, five vertices and the face. The cube after
    // it takes 14 more: the owner, seven vertices and six faces.
    addAll(l, makeRegularPolygon(a, line, 6, {0, 0, 0x00C08000}, {2, 0, 0x0000FF}));
    addAll(l, makePolyhedron(ET_CUBE, b, line, {0, 0, 0x00C00000}, {2, 0, 0x0000FF}));
    FontRecord font;
    font.italic = 1;
    addAll(l, makeCoordinates(c, {0, 0, 0x00AA00}, font, 4, 30, 40));
    auto* text = add<TextElement>(l, ET_TEXT, {});
    text->labelRect = {100, 200, 300, 400};
    text->composedPixelsPerInch = 120;
    text->content = "{\\rtf1 Hello}";
    return l;
}

// Fields not set here keep the FileHeader defaults, and comparing a decoded header with this one
// covers those too.
FileHeader sampleHeader() {
    FileHeader h;
    h.backgroundColour = 0x00010203;
    h.hiddenColour = 0x00040506;
    h.selectionColour = 0x00070809;
    h.antialiasing = 1;
    h.angleUnit = Grads;
    h.viewerMode = 1;
    h.view.projection = 1;
    h.view.panX = 0.75f;
    h.view.tilt = 12.5f;
    h.view.spareAngle = 3.0f;
    h.view.axesLength = 2.0;
    h.view.rotationSpeed = 3;
    h.labelFont.weight = 700;
    h.labelColour = 0x0000FF00;
    return h;
}

// ---- writing ------------------------------------------------------------------------------

TEST(ConstructionFileLayout, EmptyConstructionWritesTheHeaderFieldsInOrder) {
    // Each hand-written value goes into the field the writer should take it from. The complete
    // byte strings are compared, so a field out of order or of the wrong width fails.
    HeaderValues v;
    FileHeader h;
    h.backgroundColour = v.background;
    h.hiddenColour = v.hidden;
    h.selectionColour = v.selection;
    h.antialiasing = v.antialiasing;
    h.view.axesShown = v.axesShown;
    h.view.axesArrows = v.axesArrows;
    h.view.axesLength = v.axesLength;
    h.angleUnit = v.angleUnit;
    h.view.autoRotate = v.autoRotate;
    h.view.rotationSpeed = v.rotationSpeed;
    h.view.rotationReverse = v.rotationReverse;
    h.view.projection = v.projection;
    h.viewerMode = v.viewerMode;
    h.view.panX = v.camera[0];
    h.view.panY = v.camera[1];
    h.view.viewDistance = v.camera[2];
    h.view.tilt = v.camera[3];
    h.view.spareAngle = v.camera[4];
    h.view.turn = v.camera[5];
    // Only the parts that fontBytes writes as something other than zero are set; the face name is
    // left to the FontRecord default, Arial.
    h.labelFont.height = -12;
    h.labelFont.weight = 700;
    h.labelFont.italic = 1;
    h.labelFont.outPrecision = 3;
    h.labelFont.clipPrecision = 2;
    h.labelFont.quality = 1;
    h.labelFont.pitchAndFamily = 34;
    h.labelColour = v.labelColour;
    ElementList empty;
    EXPECT_EQ(encodeConstruction(h, empty), file(0, [](ByteWriter&) {}));
}

TEST(ConstructionFileLayout, StartsWithMagicProductAndVersionLittleEndian) {
    ElementList empty;
    const Bytes bytes = encodeConstruction({}, empty);
    // Nineteen bytes: 4 of magic, 4 of length, 7 of product name and 4 of version. The version
    // bytes 34 08 are 0x0834, which is 2100.
    const Bytes start(bytes.begin(), bytes.begin() + 19);
    EXPECT_EQ(start, (Bytes{0xE1, 0x3B, 0xC9, 0x0A, 7, 0, 0, 0, 'K', 'A', 'L', 'N', '3', 'D', 0,
                            0x34, 0x08, 0, 0}));
}

TEST(ConstructionFileLayout, WriterAlwaysGivesItsOwnVersion) {
    FileHeader h;
    // Were 1500 written out, the reader would take the file for major version 1 and expect no
    // hidden and selection colours in it.
    h.version = 1500;
    ElementList empty;
    const Bytes bytes = encodeConstruction(h, empty);
    ConstructionFileData data;
    ASSERT_EQ(decodeConstruction(bytes, data), LOAD_READ);
    EXPECT_EQ(data.header.version, 2100u);
    EXPECT_EQ(data.header.hiddenColour, h.hiddenColour); // and so both colours
}

TEST(ConstructionFileLayout, PointRecordsWithAndWithoutName) {
    ElementList list;
    auto* a = add<PointElement>(list, ET_FREE_POINT, {});
    a->position = {1, 2, 3};
    auto* b = add<PointElement>(list, ET_FREE_POINT, {});
    b->name = "Pt";
    const Bytes expected = file(2, [](ByteWriter& w) {
        recordStart(w, ET_FREE_POINT, 0, {}, 0);
        w.f64(1);
        w.f64(2);
        w.f64(3);
        recordStart(w, ET_FREE_POINT, 0, {}, 1, "Pt");
        w.f64(0);
        w.f64(0);
        w.f64(0);
    });
    // Compare the records only: the header is another test's business.
    for (Element* e = list.head(); e; e = e->next()) {
        // add gives size 3 and the hand-written records have 2, so the elements are adjusted
        // before the bytes are compared.
        e->size = 2;
        e->shape = 1;
    }
    const Bytes bytes = encodeConstruction({}, list);
    // 163 bytes of header and 4 of element count put the first record at 167.
    const std::size_t recordsAt = headerBytes().size() + 4;
    // std::equal takes the second range to be as long as the first, so the test has to stop here
    // if the sizes differ.
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_TRUE(std::equal(bytes.begin() + recordsAt, bytes.end(), expected.begin() + recordsAt));
}

TEST(ConstructionFileLayout, OverlongNamesAreCutToNinetyNineBytes) {
    ElementList list;
    // The reader takes a length of at most 100 including the closing zero. A longer name written
    // whole would make the file unreadable, hence the cut to 99 characters.
    add<PointElement>(list, ET_FREE_POINT, {})->name = std::string(150, 'n');
    ConstructionFileData data;
    ASSERT_EQ(decodeConstruction(encodeConstruction({}, list), data), LOAD_READ);
    EXPECT_EQ(data.list.head()->name, std::string(99, 'n'));
}

TEST(ConstructionFileLayout, RegularHexagonWritesOwnerFiveVerticesAndItsFace) {
    ElementList list;
    auto* a = add<PointElement>(list, ET_FREE_POINT, {});
    auto* axis = add<Element>(list, ET_LINE, {a, add<Element>(list, ET_FREE_POINT, {})});
    addAll(list, makeRegularPolygon(a, axis, 6, {}, {}));
    const Bytes bytes = encodeConstruction({}, list);
    ConstructionFileData data;
    ASSERT_EQ(decodeConstruction(bytes, data), LOAD_READ);
    // The point a is the first corner, so a hexagon needs five new vertices: owner, vertices and
    // face make 7.
    ASSERT_EQ(data.list.countAll(), 3 + 7);
    EXPECT_EQ(data.list.at(3)->type, ET_REGULAR_POLYGON);
    for (int i = 4; i < 9; ++i) {
        EXPECT_EQ(data.list.at(i)->type, ET_REGULAR_POLYGON_VERTEX);
        EXPECT_EQ(data.list.at(i)->parent(0), data.list.at(3));
    }
    const Element* face = data.list.at(9);
    ASSERT_EQ(face->type, ET_POLYGON);
    ASSERT_EQ(face->parentCount, 6);
    EXPECT_EQ(face->parent(0), data.list.at(0));
    // Corners 1 to 5 are the vertices at positions 4 to 8, in that order.
    for (int k = 1; k < 6; ++k)
        EXPECT_EQ(face->parent(k), data.list.at(3 + k));
    // The owner's body: the side count and 4 bytes of no meaning.
    const Bytes tail = encodeConstruction({}, data.list);
    // This comparison also covers the owner's body, which the checks above do not look at.
    EXPECT_EQ(tail, bytes);
}

TEST(ConstructionFileLayout, PolyhedronBodyRepeatsTheOverlappingCounts) {
    ElementList list;
    auto* a = add<PointElement>(list, ET_FREE_POINT, {});
    auto* axis = add<Element>(list, ET_LINE, {a, add<Element>(list, ET_FREE_POINT, {})});
    addAll(list, makePolyhedron(ET_DODECAHEDRON, a, axis, {}, {}));
    // A value other than zero, so that it can be told from padding when it is read as the sixth
    // number.
    static_cast<PolyhedronElement*>(list.at(3))->spare = 0x5EED;
    const Bytes bytes = encodeConstruction({}, list);
    // The owner's record follows three points' worth of records, at a known place.
    ByteWriter before = headerBytes();
    const std::size_t pointRecord = 10 * 4 + 24;
    const std::size_t lineRecord = 10 * 4 + 2 * 4 + 48;
    // Adds up to 163 + 4 + 2 * 64 + 96 + 48 = 439, where the last 48 are the owner's common part
    // and its two parent positions.
    const std::size_t ownerBody = before.size() + 4 + 2 * pointRecord + lineRecord + 10 * 4 + 2 * 4;
    ByteReader r(std::span<const uint8_t>(bytes).subspan(ownerBody));
    // 19 new vertices, because the given point is the 20th corner, then 12 faces of five corners
    // each, with both of these counts stored twice.
    EXPECT_EQ(r.i32(), 19);
    EXPECT_EQ(r.i32(), 12);
    EXPECT_EQ(r.i32(), 12);
    EXPECT_EQ(r.i32(), 5);
    EXPECT_EQ(r.i32(), 5);
    EXPECT_EQ(r.i32(), 0x5EED);
    EXPECT_EQ(r.i32(), ET_POLYHEDRON_VERTEX); // the first vertex record follows
}

// ---- reading back -------------------------------------------------------------------------

TEST(ConstructionFileRoundTrip, EveryClassReadsBackToTheSameBytes) {
    ElementList list = everyClass();
    const Bytes first = encodeConstruction(sampleHeader(), list);
    ConstructionFileData data;
    ASSERT_EQ(decodeConstruction(first, data), LOAD_READ);
    EXPECT_EQ(data.header, sampleHeader());
    EXPECT_EQ(data.list.countAll(), list.countAll());
    // Comparing bytes catches a stored field that the reader drops or alters, without naming the
    // fields. A mistake made alike in writer and reader would cancel out here; the hand-written
    // records are what fixes the layout itself.
    EXPECT_EQ(encodeConstruction(data.header, data.list), first);
}

TEST(ConstructionFileRoundTrip, FieldsComeBackWhereTheyWere) {
    ElementList list = everyClass();
    ConstructionFileData data;
    ASSERT_EQ(decodeConstruction(encodeConstruction({}, list), data), LOAD_READ);
    ElementList& r = data.list;
    for (int i = 0; i < list.countAll(); ++i) {
        const Element& s = *list.at(i);
        const Element& e = *r.at(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(e.type, s.type);
        EXPECT_EQ(e.index, i);
        EXPECT_EQ(e.name, s.name);
        EXPECT_EQ(e.visible, s.visible);
        EXPECT_EQ(e.showLabel, s.showLabel);
        EXPECT_EQ(e.selectionCarry, s.selectionCarry);
        EXPECT_EQ(e.colour, s.colour);
        ASSERT_EQ(e.parentCount, s.parentCount);
        // Parents are compared by index, because the two lists hold different objects.
        for (int k = 0; k < e.parentCount; ++k)
            EXPECT_EQ(e.parent(k)->index, s.parent(k)->index);
        EXPECT_EQ(e.defined, 0); // never stored
    }
    EXPECT_EQ(static_cast<PointElement*>(r.at(1))->position, (Vec3{-1.25, 0.5, 4}));
    EXPECT_EQ(static_cast<PlaneElement*>(r.at(9))->planePoints.p2, (Vec3{7, 8, 9.5}));
    EXPECT_EQ(static_cast<PolygonElement*>(r.at(11))->vertexCount, 3);
    EXPECT_EQ(static_cast<IntersectionPointElement*>(r.at(13))->solutionIndex, 1);
    EXPECT_EQ(static_cast<PointOnElement*>(r.at(14))->parameterV, -3.5);
    const auto* p = static_cast<ParameterElement*>(r.at(15));
    EXPECT_EQ(p->max, 12.75);
    EXPECT_EQ(p->decimals, 3);
    EXPECT_EQ(p->labelRect.left, 5);
    EXPECT_EQ(p->labelRect.right, 0); // only left and top are stored
    EXPECT_EQ(std::string(p->font.faceName.data()), "Times");
    const auto* calc = static_cast<CalculatedNumberElement*>(r.at(17));
    EXPECT_EQ(calc->expression, "a*2+b/3");
    EXPECT_EQ(calc->codes, static_cast<CalculatedNumberElement*>(list.at(17))->codes);
    EXPECT_EQ(calc->slots, static_cast<CalculatedNumberElement*>(list.at(17))->slots);
    const auto* text = static_cast<TextElement*>(r.tail());
    EXPECT_EQ(text->content, "{\\rtf1 Hello}");
    EXPECT_EQ(text->composedPixelsPerInch, 120);
    EXPECT_EQ(text->labelRect.bottom, 400);
}

// A number's colour is stored twice, in the common part and in the font record. Here the two
// differ, 0x000000FF and 0x00ABCDEF, and the second has to win.
TEST(ConstructionFileRoundTrip, NumberTakesTheColourOfItsFontRecord) {
    const Bytes bytes = file(1, [](ByteWriter& w) {
        recordStart(w, ET_PARAMETER, 0, {}, 0); // record colour 0x0000FF
        numberBody(w, 0x00ABCDEF);
        w.f64(0);
        w.f64(1);
    });
    ConstructionFileData data;
    ASSERT_EQ(decodeConstruction(bytes, data), LOAD_READ);
    EXPECT_EQ(data.list.head()->colour, 0x00ABCDEFu);
}

// The bytes are written by hand, so only the reader is at work: the counterpart of
// EmptyConstructionWritesTheHeaderFieldsInOrder.
TEST(ConstructionFileRoundTrip, HeaderFieldsAreReadInPlace) {
    ConstructionFileData data;
    ASSERT_EQ(decodeConstruction(file(0, [](ByteWriter&) {}), data), LOAD_READ);
    const FileHeader& h = data.header;
    EXPECT_EQ(h.version, 2100u);
    EXPECT_EQ(h.backgroundColour, 0x00112233u);
    EXPECT_EQ(h.hiddenColour, 0x00445566u);
    EXPECT_EQ(h.selectionColour, 0x00778899u);
    EXPECT_EQ(h.antialiasing, 1);
    EXPECT_EQ(h.view.axesShown, 0);
    EXPECT_EQ(h.view.axesArrows, 1);
    EXPECT_EQ(h.view.axesLength, 2.5);
    EXPECT_EQ(h.angleUnit, 2);
    EXPECT_EQ(h.view.autoRotate, 1);
    EXPECT_EQ(h.view.rotationSpeed, 3);
    EXPECT_EQ(h.view.rotationReverse, 1);
    EXPECT_EQ(h.view.projection, 1);
    EXPECT_EQ(h.viewerMode, 1);
    EXPECT_EQ(h.view.panX, 0.5f);
    EXPECT_EQ(h.view.panY, -0.25f);
    EXPECT_EQ(h.view.viewDistance, -20.0f);
    EXPECT_EQ(h.view.tilt, 10.0f);
    EXPECT_EQ(h.view.spareAngle, 7.0f);
    EXPECT_EQ(h.view.turn, 33.0f);
    EXPECT_EQ(h.labelFont.weight, 700);
    EXPECT_EQ(h.labelFont.pitchAndFamily, 34);
    EXPECT_EQ(h.labelColour, 0x0000FF00u);
    EXPECT_TRUE(data.list.empty());
}

TEST(ConstructionFileVersions, OldMajorVersionLacksTheTwoColours) {
    HeaderValues old;
    // The last version of major number 1. The reader has to supply the two absent colours itself,
    // and uses the same values as the application settings at a first start.
    old.version = 1999;
    ConstructionFileData data;
    ASSERT_EQ(decodeConstruction(file(
                                     1, [](ByteWriter& w) { freePoint(w, 0, 4, 5, 6); }, old),
                                 data),
              LOAD_READ);
    EXPECT_EQ(data.header.hiddenColour, 0x0000BEBEu);
    EXPECT_EQ(data.header.selectionColour, 0x00FFAAAAu);
    EXPECT_EQ(data.header.antialiasing, 1); // the field after the background colour
    EXPECT_EQ(data.header.version, 1999u);
    // The point comes out right only if every field after the missing colours was read eight bytes
    // earlier.
    EXPECT_EQ(static_cast<PointElement*>(data.list.head())->position, (Vec3{4, 5, 6}));
}

TEST(ConstructionFileVersions, NewerMajorVersionIsRefused) {
    struct Case {
        uint32_t version;
        LoadResult result;
    };
    // The limit lies between 2999 and 3000, because only the version divided by 1000 counts.
    // 0xFFFFFFFF has to be treated as unsigned; as a signed number it would be -1 and pass for an
    // old file.
    for (Case c : {Case{2999, LOAD_READ}, Case{3000, LOAD_NEWER_VERSION}, Case{2000, LOAD_READ},
                   Case{0xFFFFFFFF, LOAD_NEWER_VERSION}}) {
        HeaderValues h;
        h.version = c.version;
        EXPECT_EQ(decode(file(
                      0, [](ByteWriter&) {}, h)),
                  c.result)
            << c.version;
    }
}

TEST(ConstructionFileVersions, NewerVersionIsReportedEvenWhenTheRestIsCut) {
    HeaderValues h;
    h.version = 3000;
    Bytes bytes = file(
        0, [](ByteWriter&) {}, h);
    // Keeps everything up to and including the version, so the answer must be given before
    // anything later is needed. A file of version 2100 cut at the same place is
    // LOAD_NOT_CONSTRUCTION.
    bytes.resize(19);
    EXPECT_EQ(decode(bytes), LOAD_NEWER_VERSION);
}

// ---- hostile files ------------------------------------------------------------------------

// Each case makes a file twice: sound (it must read) and with one fault (it must be refused),
// so that every refusal is known to come from the fault alone.
struct HostileCase {
    const char* what;
    std::function<Bytes(bool faulty)> make;
};

// GoogleTest finds this overload through the namespace of HostileCase, so the two have to stay
// together; otherwise a failure would show the case as raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.what;
}

// The plain TESTs further down use the same suite name. They do not clash, because the
// parameterised tests run under the prefix Cases/.
class ConstructionFileHostile : public testing::TestWithParam<HostileCase> {};

TEST_P(ConstructionFileHostile, SoundFileReadsAndFaultyOneIsRefused) {
    EXPECT_EQ(decode(GetParam().make(false)), LOAD_READ);
    ConstructionFileData data;
    // A mark in the output: a failed decode must leave it alone, so that a caller keeps the data
    // it had.
    data.header.backgroundColour = 0xDEAD;
    EXPECT_EQ(decodeConstruction(GetParam().make(true), data), LOAD_NOT_CONSTRUCTION);
    EXPECT_EQ(data.header.backgroundColour, 0xDEADu); // nothing handed out
    EXPECT_TRUE(data.list.empty());
}

// length is what the file claims and bytes is how much it holds, so the two can be set against
// each other. The rest is copied from headerBytes from byte 19 on, past the magic, length, name
// and version written here, and an element count of 0 ends the file.
Bytes withProduct(int32_t length, const char* text, std::size_t bytes) {
    ByteWriter w;
    w.u32(0x0AC93BE1);
    w.i32(length);
    w.bytes(text, bytes);
    w.u32(2100);
    ByteWriter rest = headerBytes();
    const std::span<const uint8_t> all = rest.data();
    w.bytes(all.data() + 19, all.size() - 19);
    w.i32(0);
    return w.take();
}

void line(ByteWriter& w, int32_t index, int32_t a, int32_t b) {
    recordStart(w, ET_LINE, 2, {a, b}, index);
    for (int i = 0; i < 6; ++i)
        w.f64(0);
}

// A vertex has one parent, its owner. Its position can stay zero, since the sound cases read with
// it.
void vertex(ByteWriter& w, int32_t type, int32_t index, int32_t owner) {
    recordStart(w, type, 1, {owner}, index);
    for (int k = 0; k < 3; ++k)
        w.f64(0);
}

// Three points, the last two on the z axis, and the line through them: 4 records.
void pointAndAxis(ByteWriter& w) {
    // Point 0 serves as the first corner of what is built on the axis, so it lies off that axis.
    freePoint(w, 0, 1, 0, 0);
    freePoint(w, 1);
    freePoint(w, 2, 0, 0, 1);
    line(w, 3, 1, 2);
}

// pointAndAxis, then a triangle's regular polygon on it (record 4); its vertices and face
// come next.
void triangleOwner(ByteWriter& w) {
    pointAndAxis(w);
    recordStart(w, ET_REGULAR_POLYGON, 2, {0, 3}, 4);
    // With the given point as one corner, a triangle must be followed by two vertices and one
    // face.
    w.i32(3);
    w.i32(0);
}

const HostileCase HOSTILE_CASES[] = {
    {"cut to nothing", [](bool f) { return f ? Bytes{} : file(0, [](ByteWriter&) {}); }},
    {"wrong magic",
     [](bool f) {
         Bytes b = file(0, [](ByteWriter&) {});
         // Numbers are stored low byte first, so b[3] is the highest byte of the magic, 0x0A in a
         // sound file.
         if (f)
             b[3] = 0x0B;
         return b;
     }},
    {"product one byte short",
     [](bool f) { return f ? withProduct(6, "KALN3D", 6) : withProduct(7, "KALN3D", 7); }},
    {"product without its zero",
     [](bool f) { return withProduct(7, f ? "KALN3DX" : "KALN3D", 7); }},
    {"other product", [](bool f) { return withProduct(7, f ? "KALN2D" : "KALN3D", 7); }},
    {"negative element count", [](bool f) { return file(f ? -1 : 0, [](ByteWriter&) {}); }},
    {"element count beyond the file",
     [](bool f) { return file(f ? 0x7FFFFFFF : 1, [](ByteWriter& w) { freePoint(w, 0); }); }},
    {"fewer records than announced",
     [](bool f) { return file(f ? 2 : 1, [](ByteWriter& w) { freePoint(w, 0); }); }},
    {"type outside the catalogue",
     [](bool f) {
         return file(1, [f](ByteWriter& w) {
             // The body stays that of a point, so only the type is at fault.
             recordStart(w, f ? 12345 : ET_FREE_POINT, 0, {}, 0);
             for (int i = 0; i < 3; ++i)
                 w.f64(0);
         });
     }},
    {"parent at the element's own position",
     [](bool f) {
         return file(3, [f](ByteWriter& w) {
             freePoint(w, 0);
             freePoint(w, 1);
             // Record 2 may refer to records 0 and 1 only; position 2 would make the segment its
             // own parent.
             segment(w, 2, 0, f ? 2 : 1);
         });
     }},
    {"parent after the element",
     [](bool f) {
         return file(4, [f](ByteWriter& w) {
             freePoint(w, 0);
             freePoint(w, 1);
             // Record 3 exists, but comes later. A parent has to precede its child, so that its
             // position names an element already read.
             segment(w, 2, 0, f ? 3 : 1);
             freePoint(w, 3);
         });
     }},
    {"negative parent position",
     [](bool f) {
         return file(2, [f](ByteWriter& w) {
             freePoint(w, 0);
             // The sound twin uses point 0 for both ends, so a parent that occurs twice is
             // accepted.
             segment(w, 1, 0, f ? -1 : 0);
         });
     }},
    {"parent of a kind its slot does not take",
     [](bool f) {
         return file(3, [f](ByteWriter& w) {
             freePoint(w, 0);
             // Lengths and positions are right in both twins, so the refusal has to come from
             // comparing the parent's kind with the slot.
             if (f)
                 parameter(w, 1); // a segment between a point and a number
             else
                 freePoint(w, 1);
             segment(w, 2, 0, 1);
         });
     }},
    {"name of 101 bytes",
     [](bool f) {
         return file(1, [f](ByteWriter& w) {
             // 99 characters and the closing zero make 100 bytes, the longest name taken; 100
             // characters make 101.
             recordStart(w, ET_FREE_POINT, 0, {}, 0, std::string(f ? 100 : 99, 'x'));
             for (int i = 0; i < 3; ++i)
                 w.f64(0);
         });
     }},
    {"negative name length",
     [](bool f) {
         return file(1, [f](ByteWriter& w) {
             // The common part is spelled out because recordStart works the name length out from a
             // string and cannot give a negative one. The numbers run from the parent count to the
             // show-label flag, with the name length last but one.
             w.i32(ET_FREE_POINT);
             for (int32_t v : {0, 2, 1, 0xFF, 0, 1, 0, f ? -5 : 0, 1})
                 w.i32(v);
             for (int i = 0; i < 3; ++i)
                 w.f64(0);
         });
     }},
    {"polygon with more parents than the file holds",
     [](bool f) {
         return file(4, [f](ByteWriter& w) {
             // This gives (0, 0), (1, 1) and (2, 4), three points that are not on one line.
             for (int i = 0; i < 3; ++i)
                 freePoint(w, i, i, i * i, 0);
             // 0x40000000 positions of 4 bytes are 2^32 bytes, a product that wraps to 0 in 32-bit
             // arithmetic, so the count has to be weighed against the bytes left in a wider type
             // or by division.
             recordStart(w, ET_POLYGON, f ? 0x40000000 : 3, {0, 1, 2}, 3);
             w.i32(3);
         });
     }},
    {"polygon with a negative parent count",
     [](bool f) {
         return file(1, [f](ByteWriter& w) {
             // In the faulty twin both counts are -3, so they agree and the sign alone is wrong.
             // The sound twin has no parents and no vertices, and reads.
             recordStart(w, ET_POLYGON, f ? -3 : 0, {}, 0);
             w.i32(f ? -3 : 0);
         });
     }},
    {"polygon whose vertex count is not its parent count",
     [](bool f) {
         return file(4, [f](ByteWriter& w) {
             for (int i = 0; i < 3; ++i)
                 freePoint(w, i, i, i * i, 0);
             recordStart(w, ET_POLYGON, 3, {0, 1, 2}, 3);
             // The parents are complete, so only holding the vertex count against the parent count
             // can refuse this.
             w.i32(f ? 1000000 : 3);
         });
     }},
    {"polygon image larger than its source",
     [](bool f) {
         return file(5, [f](ByteWriter& w) {
             for (int i = 0; i < 3; ++i)
                 freePoint(w, i, i, i * i, 0);
             recordStart(w, ET_POLYGON, 3, {0, 1, 2}, 3);
             w.i32(3);
             recordStart(w, ET_POLYGON_CENTRAL_SYMMETRY, 2, {3, 0}, 4);
             // An image's count is held against its source, record 3 with three vertices. Its own
             // two parents say nothing about it.
             w.i32(f ? 0x7FFFFFFF : 3);
         });
     }},
    {"calculated number with more codes than the file holds",
     [](bool f) {
         return file(2, [f](ByteWriter& w) {
             parameter(w, 0);
             recordStart(w, ET_CALCULATED_NUMBER, 1, {0}, 1);
             numberBody(w);
             // 0x20000000 codes of 4 bytes are 2^31 bytes, one more than a signed 32-bit number
             // can hold.
             w.i32(f ? 0x20000000 : 2);
             w.i32(-1);
             w.i32(0);
             w.i32(2);
             w.f64(0);
             w.f64(0);
             w.i32(2);
             w.bytes("a", 2);
         });
     }},
    {"calculated number with a negative slot count",
     [](bool f) {
         return file(2, [f](ByteWriter& w) {
             parameter(w, 0);
             recordStart(w, ET_CALCULATED_NUMBER, 1, {0}, 1);
             numberBody(w);
             w.i32(2);
             w.i32(-1);
             w.i32(0);
             // A negative count needs a check of its own: as an unsigned size it would be huge,
             // and a counting loop would run no times and let the rest read normally.
             w.i32(f ? -4 : 0);
             w.i32(2);
             w.bytes("a", 2);
         });
     }},
    {"expression longer than the file",
     [](bool f) {
         return file(1, [f](ByteWriter& w) {
             recordStart(w, ET_CALCULATED_NUMBER, 0, {}, 0);
             numberBody(w);
             w.i32(1);
             w.i32(0);
             w.i32(1);
             w.f64(0);
             // The text is the last thing in the file, so of the 1000 bytes claimed just 2 are
             // there.
             w.i32(f ? 1000 : 2);
             w.bytes("1", 2);
         });
     }},
    {"text content longer than the file",
     [](bool f) {
         return file(1, [f](ByteWriter& w) {
             recordStart(w, ET_TEXT, 0, {}, 0);
             for (int32_t v : {96, 0, 0, 10, 10})
                 w.i32(v);
             // Adding 16 or more to this length overflows a signed 32-bit number, so it has to be
             // compared with the bytes left, not added to a position.
             w.i32(f ? 0x7FFFFFF0 : 3);
             w.bytes("hi", 3);
         });
     }},
    {"point locus with 499 samples",
     [](bool f) {
         return file(3, [f](ByteWriter& w) {
             freePoint(w, 0);
             parameter(w, 1);
             recordStart(w, ET_LOCUS_OF_POINT, 2, {0, 1}, 2);
             // The record ends with the count; no samples follow. It must be exactly 500 for a
             // point locus, so 499 is refused although it is smaller.
             w.i32(f ? 499 : 500);
         });
     }},
    {"circle locus with a point locus's 500 samples",
     [](bool f) {
         return file(6, [f](ByteWriter& w) {
             for (int i = 0; i < 3; ++i)
                 freePoint(w, i, i, i * i, 0);
             recordStart(w, ET_CIRCLE_3_POINTS, 3, {0, 1, 2}, 3);
             parameter(w, 4);
             recordStart(w, ET_LOCUS_OF_CIRCLE, 2, {3, 4}, 5);
             // The expected count depends on the type: 500 is right for a point locus and wrong
             // for a circle locus, which has 100.
             w.i32(f ? 500 : 100);
         });
     }},
    {"surface locus of 1000 rows",
     [](bool f) {
         return file(3, [f](ByteWriter& w) {
             freePoint(w, 0);
             parameter(w, 1);
             recordStart(w, ET_LOCUS_OF_POINT_ON_SURFACE, 2, {0, 1}, 2);
             // A surface locus stores two counts, 90 and 90; the faulty twin changes the first and
             // leaves the second.
             w.i32(f ? 1000 : 90);
             w.i32(90);
         });
     }},
    {"cube with a dodecahedron's counts",
     [](bool f) {
         // Four records of point and axis, the cube, seven vertices and six faces make 18. The
         // cube's eighth corner is the given point 0.
         return file(4 + 1 + 7 + 6, [f](ByteWriter& w) {
             pointAndAxis(w);
             recordStart(w, ET_CUBE, 2, {0, 3}, 4);
             // The faulty twin changes only the first count, from 7 to 19, the number of new
             // vertices a dodecahedron has.
             for (int32_t v : {f ? 19 : 7, 6, 6, 4, 4, 0})
                 w.i32(v);
             for (int i = 5; i < 12; ++i)
                 vertex(w, ET_POLYHEDRON_VERTEX, i, 4);
             for (int i = 12; i < 18; ++i) {
                 // All six faces name the same four corners and the sound twin still reads, so
                 // whether they close up to a cube is not checked.
                 recordStart(w, ET_POLYGON, 4, {0, 5, 6, 7}, i);
                 w.i32(4);
             }
         });
     }},
    {"regular polygon without its sub-elements",
     [](bool f) {
         // The announced count drops along with the records, so the file is complete in itself and
         // the refusal comes from the missing run after the owner.
         return file(f ? 5 : 5 + 3, [f](ByteWriter& w) {
             triangleOwner(w);
             if (f)
                 return;
             vertex(w, ET_REGULAR_POLYGON_VERTEX, 5, 4);
             vertex(w, ET_REGULAR_POLYGON_VERTEX, 6, 4);
             recordStart(w, ET_POLYGON, 3, {0, 5, 6}, 7);
             w.i32(3);
         });
     }},
    {"regular polygon with a point in its face's place",
     [](bool f) {
         return file(8, [f](ByteWriter& w) {
             triangleOwner(w);
             vertex(w, ET_REGULAR_POLYGON_VERTEX, 5, 4);
             vertex(w, ET_REGULAR_POLYGON_VERTEX, 6, 4);
             if (f) {
                 // Element count and position are right; only the type of record 7 is wrong, where
                 // the face has to close the run.
                 freePoint(w, 7);
                 return;
             }
             recordStart(w, ET_POLYGON, 3, {0, 5, 6}, 7);
             w.i32(3);
         });
     }},
    {"vertex owned by an element of another run",
     [](bool f) {
         return file(9, [f](ByteWriter& w) {
             triangleOwner(w);
             vertex(w, ET_REGULAR_POLYGON_VERTEX, 5, 4);
             vertex(w, ET_REGULAR_POLYGON_VERTEX, 6, 4);
             recordStart(w, ET_POLYGON, 3, {0, 5, 6}, 7);
             w.i32(3);
             // The triangle's run is records 5 to 7. Record 8 names the same owner, but that run
             // is already complete.
             if (f)
                 vertex(w, ET_REGULAR_POLYGON_VERTEX, 8, 4); // a fourth vertex, after the face
             else
                 freePoint(w, 8);
         });
     }},
    {"coordinates display without its numbers",
     [](bool f) {
         return file(5, [f](ByteWriter& w) {
             freePoint(w, 0);
             recordStart(w, ET_COORDINATES, 1, {0}, 1);
             w.i32(0);
             w.i32(0);
             fontBytes(w, 0);
             for (int32_t i = 2; i < 5; ++i) {
                 // Only the third number is replaced, so finding the first two is not enough.
                 if (f && i == 4) {
                     freePoint(w, i);
                     continue;
                 }
                 // The types of the three numbers lie 5 apart, so records 2, 3 and 4 get
                 // ET_COORDINATE_X plus 0, 5 and 10. Each has the display, record 1, as its
                 // parent.
                 recordStart(w, ET_COORDINATE_X + 5 * (i - 2), 1, {1}, i);
                 numberBody(w);
             }
         });
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConstructionFileHostile, testing::ValuesIn(HOSTILE_CASES));

// An absent text reads as an empty one.
TEST(ConstructionFileHostile, AbsentTextReadsAsEmpty) {
    ConstructionFileData data;
    ASSERT_EQ(decodeConstruction(file(1,
                                      [](ByteWriter& w) {
                                          recordStart(w, ET_TEXT, 0, {}, 0);
                                          for (int32_t v : {96, 0, 0, 10, 10})
                                              w.i32(v);
                                          // A length of 0 with no bytes after it, not even a
                                          // closing zero.
                                          w.i32(0);
                                      }),
                                 data),
              LOAD_READ);
    EXPECT_EQ(static_cast<TextElement*>(data.list.head())->content, "");
}

TEST(ConstructionFileHostile, EveryTruncationIsRefused) {
    ElementList list = everyClass();
    const Bytes whole = encodeConstruction(sampleHeader(), list);
    // This includes cuts that fall between two records, where only the announced count shows that
    // something is missing. The loop decodes once per byte of the file, so its cost grows with the
    // square of what everyClass holds.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        ASSERT_EQ(decode(cut), LOAD_NOT_CONSTRUCTION) << "cut at " << n << " of " << whole.size();
    }
}

TEST(ConstructionFileHostile, StoredParentCountOfAFixedTypeIsIgnored) {
    // The catalogue's two parents are read whatever the record claims.
    const Bytes bytes = file(3, [](ByteWriter& w) {
        freePoint(w, 0);
        freePoint(w, 1);
        // 77 is neither believed nor refused, because a segment's type fixes its two parents. For
        // a polygon the stored count is the one that is used.
        recordStart(w, ET_SEGMENT, 77, {0, 1}, 2);
        for (int i = 0; i < 6; ++i)
            w.f64(0);
    });
    ConstructionFileData data;
    ASSERT_EQ(decodeConstruction(bytes, data), LOAD_READ);
    EXPECT_EQ(data.list.tail()->parentCount, 2);
}

// What every construction the tools can build would feed the reader: a sample of each
// class read back and recomputed, then written again, is stable.
TEST(ConstructionFileRoundTrip, RecomputedAfterReadingWritesWhatItRead) {
    ElementList list = everyClass();
    // Recomputing first puts computed results into the stored bodies. After reading, the same
    // computation on the restored values must give the same doubles bit for bit, so an input lost
    // on the way shows in the bytes.
    list.recompute(Degrees);
    const Bytes first = encodeConstruction({}, list);
    ConstructionFileData data;
    ASSERT_EQ(decodeConstruction(first, data), LOAD_READ);
    data.list.recompute(Degrees);
    EXPECT_EQ(encodeConstruction({}, data.list), first);
}

// ---- files on disk ------------------------------------------------------------------------

class ConstructionFileOnDisk : public testing::Test {
  protected:
    // Has to be declared before dir: members are initialised in order of declaration, and dir
    // takes its path from scratch.
    test::ScratchFolder scratch{"kaln_file_test_"};
    const std::filesystem::path dir = scratch.path();
};

TEST_F(ConstructionFileOnDisk, MissingFileAndFolderCannotBeOpened) {
    ConstructionFileData data;
    EXPECT_EQ(readConstructionFile(dir / "none.k3d", data), LOAD_CANNOT_OPEN);
    // A folder is reported as something that cannot be opened, not as a file with bad contents.
    EXPECT_EQ(readConstructionFile(dir, data), LOAD_CANNOT_OPEN);
}

TEST_F(ConstructionFileOnDisk, SaveReplacesThePreviousFileAndLeavesNothingBehind) {
    // The braces around the stream below close it, so the old contents are in the file before the
    // save starts.
    const auto path = dir / "figure.k3d";
    { std::ofstream(path) << "old contents"; }
    Construction doc;
    doc.installList(everyClass());
    doc.recordStep(RECORD_INITIAL, true);
    ASSERT_TRUE(writeConstruction(doc, path, 0));
    // The target is the only entry left; a helper file used while saving must be gone.
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{"figure.k3d"});
    // The document took over the first list, so a second one with the same contents is built for
    // the comparison.
    ElementList again = everyClass();
    EXPECT_EQ(test::fileBytes(path), encodeConstruction(headerOf(doc, 0), again));
}

TEST_F(ConstructionFileOnDisk, FailedSaveKeepsTheTargetAndTheDocument) {
    // A folder in the file's place: the new file cannot take its name.
    const auto path = dir / "busy.k3d";
    // The folder is not empty, so a save that cleared the way by deleting it would also lose the
    // inner folder, which is checked afterwards.
    std::filesystem::create_directories(path / "inside");
    Construction doc;
    doc.recordStep(RECORD_INITIAL, true);
    ElementList list;
    list.append(createElement(ET_FREE_POINT, 0, 0, 0));
    // Adds a second history entry after the initial step, marks the document as modified and makes
    // undo possible. A failed save must leave all three as they are.
    doc.commitList(std::move(list));
    ASSERT_TRUE(doc.modified);

    EXPECT_FALSE(writeConstruction(doc, path, 0));
    EXPECT_TRUE(std::filesystem::is_directory(path / "inside"));
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{"busy.k3d"});
    EXPECT_TRUE(doc.modified);
    EXPECT_TRUE(doc.isNew);
    EXPECT_EQ(doc.history().count(), 2u);
    EXPECT_TRUE(doc.canUndo());

    // Here the new file cannot even be created, because its folder does not exist.
    EXPECT_FALSE(writeConstruction(doc, dir / "no such folder" / "x.k3d", 0));
    EXPECT_EQ(doc.history().count(), 2u);
}

TEST_F(ConstructionFileOnDisk, SaveResetsTheDocumentToItsSavedState) {
    Construction doc;
    doc.recordStep(RECORD_INITIAL, true);
    doc.commitList(everyClass());
    int windowTold = 0; // the window forgets what the mouse was over, the tool restarts
    doc.observer.restartTool = [&] { ++windowTold; };
    ASSERT_TRUE(writeConstruction(doc, dir / "saved.k3d", 1));
    EXPECT_FALSE(doc.isNew);
    EXPECT_FALSE(doc.modified);
    EXPECT_FALSE(doc.canUndo());
    // Only one history entry is left, so there is nothing to undo, while the elements themselves
    // stay.
    EXPECT_EQ(doc.history().count(), 1u);
    EXPECT_EQ(windowTold, 1);
    EXPECT_EQ(doc.currentList().countAll(), everyClass().countAll());

    ConstructionFileData data;
    ASSERT_EQ(readConstructionFile(dir / "saved.k3d", data), LOAD_READ);
    EXPECT_EQ(data.header.viewerMode, 1); // the main window's, given at saving
}

TEST_F(ConstructionFileOnDisk, ReadingFillsTheConstructionOnlyOnSuccess) {
    const auto path = dir / "sample.k3d";
    ElementList list = everyClass();
    const Bytes bytes = encodeConstruction(sampleHeader(), list);
    ASSERT_TRUE(replaceFileContents(path, bytes));

    Construction doc;
    ASSERT_EQ(readConstruction(doc, path), LOAD_READ);
    EXPECT_EQ(doc.backgroundColour, 0x00010203u);
    EXPECT_EQ(doc.angleUnit, Grads);
    EXPECT_EQ(doc.viewerMode, 1);
    EXPECT_EQ(doc.view, sampleHeader().view);
    EXPECT_EQ(doc.labelFont.weight, 700);
    EXPECT_EQ(doc.labelColour, 0x0000FF00u);
    EXPECT_EQ(doc.currentList().countAll(), list.countAll());

    const auto damaged = dir / "damaged.k3d";
    // The missing three bytes belong to the last element, the text, so the header and all other
    // elements read well before the fault is met. A reader that filled the document as it went
    // would be caught here.
    ASSERT_TRUE(replaceFileContents(damaged, std::span(bytes).first(bytes.size() - 3)));
    Construction other;
    const ViewState before = other.view;
    EXPECT_EQ(readConstruction(other, damaged), LOAD_NOT_CONSTRUCTION);
    EXPECT_EQ(other.view, before);
    EXPECT_TRUE(other.currentList().empty());
}

// ---- the shipped examples -----------------------------------------------------------------

std::filesystem::path examplesFolder() {
    // The source folder is fixed when the tests are compiled, so the tree has to be at that place
    // when they run.
    return std::filesystem::path(KALN_SOURCE_DIR) / "examples";
}

// Set KALN_WRITE_EXAMPLES=1 to (re)write examples/*.k3d from their builders.
TEST(ConstructionFileExamples, WrittenWhenAsked) {
    const char* asked = std::getenv("KALN_WRITE_EXAMPLES");
    // The null check has to come first, since building a string from a null pointer is undefined.
    // Any value other than 1 skips the test as well.
    if (!asked || std::string(asked) != "1")
        GTEST_SKIP() << "KALN_WRITE_EXAMPLES=1 writes the examples";
    // Writes into the source tree. GoogleTest runs a suite in order of definition unless told to
    // shuffle, so the next test then reads the new files.
    std::filesystem::create_directories(examplesFolder());
    for (const examples::Example& ex : examples::all()) {
        Construction doc;
        ex.build(doc);
        EXPECT_TRUE(writeConstruction(doc, examplesFolder() / ex.fileName, 0)) << ex.fileName;
    }
}

TEST(ConstructionFileExamples, EachReadsBackToTheSameBytesAndGeometry) {
    for (const examples::Example& ex : examples::all()) {
        SCOPED_TRACE(ex.fileName);
        ConstructionFileData data;
        ASSERT_EQ(readConstructionFile(examplesFolder() / ex.fileName, data), LOAD_READ);
        // Compared before any recomputation, so the values held against the file are the stored
        // ones.
        EXPECT_EQ(encodeConstruction(data.header, data.list),
                  test::fileBytes(examplesFolder() / ex.fileName));

        // The file holds what the builder makes.
        Construction built;
        ex.build(built);
        // Both sides are recomputed, each with its own angle unit, so results that a builder left
        // uncomputed make no difference. After a change to a builder or to the format, the
        // comparisons below fail until the example files are written again.
        built.currentList().recompute(built.angleUnit);
        data.list.recompute(static_cast<AngleUnit>(data.header.angleUnit));
        EXPECT_EQ(data.header, headerOf(built, 0));
        EXPECT_EQ(encodeConstruction(data.header, data.list),
                  encodeConstruction(headerOf(built, 0), built.currentList()));
        // Equal bytes cover the stored fields; this covers the geometry computed from them.
        EXPECT_EQ(examples::geometryOf(data.list), examples::geometryOf(built.currentList()));
    }
}

TEST(ConstructionFileExamples, WriteReadWriteGivesTheSameBytes) {
    for (const examples::Example& ex : examples::all()) {
        SCOPED_TRACE(ex.fileName);
        Construction doc;
        ex.build(doc);
        doc.currentList().recompute(doc.angleUnit);
        // The round trip stays in memory, so it holds for the builders even if the files in the
        // examples folder are missing or out of date.
        const Bytes first = encodeConstruction(headerOf(doc, 0), doc.currentList());
        ConstructionFileData data;
        ASSERT_EQ(decodeConstruction(first, data), LOAD_READ);
        EXPECT_EQ(encodeConstruction(data.header, data.list), first);
    }
}

} // namespace
} // namespace kaln
