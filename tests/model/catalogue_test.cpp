/*
 * Holds the table of element types against figures written out by hand: codes, kinds, parent
 * counts, classes and the kinds each parent slot admits. Single lookups by code come first, then
 * loops over typeCatalogue() that compare a row with the predicates and with the element
 * createForReading makes from it. The expected values are plain numbers because the table compared
 * with itself would agree whatever it said. Type codes are stored in construction files, so a
 * number changed here changes what existing files mean.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

#include "model/catalogue.h"
#include "model/elements/element.h"

namespace kaln {
namespace {

TEST(CatalogueTest, KindAndParentCountOfImages) {
    // Polygon rotation takes the three parents of a rotation, whatever the default.
    EXPECT_EQ(kindOf(10874), EK_POLYGON);
    EXPECT_EQ(parentCountOf(10874, 7), 3);
    EXPECT_EQ(kindOf(10870), EK_POLYGON);
    // 10870 is 10800 + 10 * 7 + 0, the polygon's first transform, so it takes two parents where
    // the rotation 10874 takes three.
    EXPECT_EQ(parentCountOf(10870, 7), 2);
    EXPECT_EQ(kindOf(10891), EK_ARC);
    EXPECT_EQ(kindOf(10864), EK_PLANE);
}

TEST(CatalogueTest, VariableParentCounts) {
    // The second argument counts only for a row with a variable number of parents. A polygon hands
    // the 7 back, while a parameter has a fixed count of 0 and ignores it.
    EXPECT_EQ(parentCountOf(ET_POLYGON, 7), 7);
    EXPECT_EQ(parentCountOf(ET_CALCULATED_NUMBER, 4), 4);
    EXPECT_EQ(parentCountOf(ET_PARAMETER, 7), 0);
}

TEST(CatalogueTest, CodesOutsideTheCatalogue) {
    // 10805 and 10895 have a last digit one past the five transforms 0 to 4, and 20001 is one past
    // ET_TEXT, so a lookup that tested only ranges would accept them.
    for (int32_t code : {0, 9999, 12345, 10805, 10899, 10895, 20001, -1}) {
        EXPECT_EQ(kindOf(code), EK_NONE) << code;
        // Null is the answer for an unknown code. A file with such a type in a record has to be
        // refused, not read as some other element.
        EXPECT_EQ(createForReading(code, 0), nullptr) << code;
    }
}

// An image's code is 10800 + 10 * object + transform. Object 7 with transform 4 gives 10874, whose
// name must be ET_POLYGON_ROTATION, so the order of both name arrays is part of the rule.
TEST(CatalogueTest, ImagesFollowTheCodeRule) {
    const char* objects[] = {"POINT",  "SEGMENT", "VECTOR",  "LINE",   "RAY",
                             "CIRCLE", "PLANE",   "POLYGON", "SPHERE", "ARC"};
    // Runs parallel to objects, not in kind order: ARC is the last object but has kind 7, while
    // POLYGON at position 7 has kind 9.
    const int kinds[] = {1, 3, 2, 4, 5, 6, 8, 9, 12, 7};
    const char* transforms[] = {"CENTRAL_SYMMETRY", "AXIAL_SYMMETRY", "PLANE_SYMMETRY",
                                "TRANSLATION", "ROTATION"};
    int images = 0;
    for (int o = 0; o < 10; ++o)
        for (int t = 0; t < 5; ++t) {
            int32_t code = 10800 + 10 * o + t;
            const CatalogueEntry* e = catalogueEntry(code);
            // Has to be an ASSERT, since the entry is dereferenced on the next line.
            ASSERT_NE(e, nullptr) << code;
            EXPECT_EQ(e->codeName, std::string("ET_") + objects[o] + "_" + transforms[t]);
            EXPECT_EQ(e->kind, kinds[o]);
            // Transform 4 is the rotation, which needs a number for its angle besides the object
            // and the axis.
            EXPECT_EQ(e->parentCount, t == 4 ? 3 : 2);
            EXPECT_TRUE(isImageType(code));
            ++images;
        }
    EXPECT_EQ(images, 50);
}

TEST(CatalogueTest, EveryEntryMakesAnElementOfItsKind) {
    std::set<int32_t> seen;
    for (const CatalogueEntry& entry : typeCatalogue()) {
        // insert reports false in second when the code was already there, which catches two rows
        // with one code.
        EXPECT_TRUE(seen.insert(entry.type).second) << "duplicate " << entry.type;
        // The 3 reaches only rows with a variable count. parentCountOf is given the same 3 below
        // so that both sides agree for either sort of row.
        auto e = createForReading(entry.type, 3);
        ASSERT_NE(e, nullptr) << entry.type;
        EXPECT_EQ(e->type, entry.type);
        EXPECT_EQ(e->kind, entry.kind);
        EXPECT_EQ(e->parentCount, parentCountOf(entry.type, 3));
        // A new element belongs to no list yet, so it has no position.
        EXPECT_EQ(e->index, -1);
        EXPECT_EQ(e->defined, 0);
        EXPECT_EQ(e->visible, 1);
        EXPECT_EQ(e->showLabel, 1);
        EXPECT_FALSE(e->name.has_value());
        for (int s = 0; s < e->parentCount; ++s) {
            // A slot starts without a pointer and without a position, so one that was never filled
            // can be told from a parent at position 0.
            EXPECT_EQ(e->parents[s], nullptr);
            EXPECT_EQ(e->parentIndices[s], -1);
        }
    }
}

TEST(CatalogueTest, Predicates) {
    struct Row {
        int kind;
        bool straight, round, flat, surface, annotation, shape, size, font;
    };
    // A regular polygon and a polyhedron are surface-like but not flat, unlike a plain polygon. A
    // plane has a size but no shape, and a text is an annotation without the font of a number.
    const Row rows[] = {
        {EK_POINT, 0, 0, 0, 0, 0, 1, 1, 0},       {EK_VECTOR, 1, 0, 0, 0, 0, 1, 1, 0},
        {EK_RAY, 1, 0, 0, 0, 0, 1, 1, 0},         {EK_CIRCLE, 0, 1, 0, 0, 0, 1, 1, 0},
        {EK_ARC, 0, 1, 0, 0, 0, 1, 1, 0},         {EK_PLANE, 0, 0, 1, 1, 0, 0, 1, 0},
        {EK_POLYGON, 0, 0, 1, 1, 0, 0, 0, 0},     {EK_REGULAR_POLYGON, 0, 0, 0, 1, 0, 0, 0, 0},
        {EK_POLYHEDRON, 0, 0, 0, 1, 0, 0, 0, 0},  {EK_SPHERE, 0, 0, 0, 1, 0, 0, 0, 0},
        {EK_LOCUS_CURVE, 0, 0, 0, 0, 0, 1, 1, 0}, {EK_LOCUS_SURFACE, 0, 0, 0, 1, 0, 0, 0, 0},
        {EK_NUMBER, 0, 0, 0, 0, 1, 0, 0, 1},      {EK_COORDINATES, 0, 0, 0, 0, 1, 0, 0, 1},
        {EK_TEXT, 0, 0, 0, 0, 1, 0, 0, 0},
    };
    for (const Row& r : rows) {
        // The rows share the same check lines, so the kind in the trace is what tells which row
        // failed.
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(isStraight(r.kind), r.straight);
        EXPECT_EQ(isRound(r.kind), r.round);
        EXPECT_EQ(isFlat(r.kind), r.flat);
        EXPECT_EQ(isSurfaceLike(r.kind), r.surface);
        EXPECT_EQ(isAnnotation(r.kind), r.annotation);
        EXPECT_EQ(hasShape(r.kind), r.shape);
        EXPECT_EQ(hasSize(r.kind), r.size);
        EXPECT_EQ(hasFont(r.kind), r.font);
    }
}

TEST(CatalogueTest, EnumeratorsAreTheirRowsCodeAndName) {
    struct Anchor {
        int32_t enumerator;
        int32_t code;
        std::string_view name;
    };
// The # turns the enumerator's own spelling into the expected name, so name and enumerator cannot
// drift apart here, while the code is typed separately and pins the value.
#define ANCHOR(name, code)                                                                         \
    { name, code, #name }
    const Anchor anchors[] = {
        ANCHOR(ET_FREE_POINT, 10000),
        ANCHOR(ET_POLYGON, 10055),
        ANCHOR(ET_COORDINATE_Z, 10315),
        ANCHOR(ET_PARAMETER, 10550),
        ANCHOR(ET_CALCULATED_NUMBER, 10555),
        ANCHOR(ET_ICOSAHEDRON_VOLUME, 10734),
        ANCHOR(ET_POLYGON_ROTATION, 10874),
        ANCHOR(ET_ARC_AXIAL_SYMMETRY, 10891),
        ANCHOR(ET_INTERSECTION_THREE_FLATS, 11135),
        ANCHOR(ET_LOCUS_OF_POINT_ON_SURFACE, 11810),
        ANCHOR(ET_TEXT, 20000),
    };
#undef ANCHOR
    for (const Anchor& a : anchors) {
        // Two separate ties: the enumerator must have the hand-written value, and the row found
        // under that value must carry the enumerator's name. Renumbering only the enum or only the
        // table fails one of them.
        EXPECT_EQ(a.enumerator, a.code) << a.name;
        const CatalogueEntry* e = catalogueEntry(a.code);
        ASSERT_NE(e, nullptr) << a.name;
        EXPECT_EQ(e->codeName, a.name);
    }
    // Adding or removing a type has to change this total as well.
    EXPECT_EQ(typeCatalogue().size(), 128u);
}

// The class of each row fixes its kind and the class predicates.
TEST(CatalogueTest, EveryRowsPredicatesAgreeWithItsClassAndKind) {
    int measurements = 0, intersections = 0, solids = 0, subElements = 0;
    for (const CatalogueEntry& e : typeCatalogue()) {
        SCOPED_TRACE(e.codeName);
        measurements += isMeasurement(e.type);
        intersections += isIntersectionPoint(e.type);
        solids += isPolyhedronType(e.type);
        subElements += isSubElementType(e.type);
        EXPECT_EQ(kindOf(e.type), e.kind);
        EXPECT_EQ(elementClassOf(e.type), e.elementClass);
        // There is no default, so a compiler that warns of unhandled enumerators points here when
        // a class is added.
        switch (e.elementClass) {
        case ElementClass::Point:
        case ElementClass::IntersectionPoint:
        case ElementClass::PointOnElement: EXPECT_EQ(e.kind, EK_POINT); break;
        case ElementClass::Straight: EXPECT_TRUE(isStraight(e.kind)); break;
        case ElementClass::Circle: EXPECT_EQ(e.kind, EK_CIRCLE); break;
        case ElementClass::Arc: EXPECT_EQ(e.kind, EK_ARC); break;
        case ElementClass::Plane: EXPECT_EQ(e.kind, EK_PLANE); break;
        case ElementClass::Polygon: EXPECT_EQ(e.kind, EK_POLYGON); break;
        case ElementClass::RegularPolygon: EXPECT_EQ(e.kind, EK_REGULAR_POLYGON); break;
        case ElementClass::Polyhedron: EXPECT_EQ(e.kind, EK_POLYHEDRON); break;
        case ElementClass::Sphere: EXPECT_EQ(e.kind, EK_SPHERE); break;
        case ElementClass::Locus:
            // A plain locus may sweep out a curve or a surface, depending on what is moved. The
            // surface locus below is a surface only.
            EXPECT_TRUE(e.kind == EK_LOCUS_CURVE || e.kind == EK_LOCUS_SURFACE);
            break;
        case ElementClass::SurfaceLocus: EXPECT_EQ(e.kind, EK_LOCUS_SURFACE); break;
        case ElementClass::Number:
        case ElementClass::Measurement:
        case ElementClass::Parameter:
        case ElementClass::CalculatedNumber: EXPECT_EQ(e.kind, EK_NUMBER); break;
        case ElementClass::Coordinates: EXPECT_EQ(e.kind, EK_COORDINATES); break;
        case ElementClass::Text: EXPECT_EQ(e.kind, EK_TEXT); break;
        case ElementClass::None: ADD_FAILURE() << "a row without a class"; break;
        }
        // Intersection points take two or three elements; measurements measure something.
        if (isIntersectionPoint(e.type)) {
            EXPECT_TRUE(e.parentCount == 2 || e.parentCount == 3);
        }
        if (isMeasurement(e.type)) {
            EXPECT_GE(e.parentCount, 1);
        }
        // A sub-element's one parent is its owner, and of the kind that owns it.
        if (isSubElementType(e.type)) {
            EXPECT_EQ(e.parentCount, 1);
            // An overlap with the three owner kinds is enough here. The exact set of a slot is
            // checked in SlotKindsOfTheSpecialSlots.
            EXPECT_TRUE(
                kindsOf(e.parents.at(0)) &
                (kindBit(EK_COORDINATES) | kindBit(EK_REGULAR_POLYGON) | kindBit(EK_POLYHEDRON)));
        }
    }
    // Types 10500-10503, 10510-10512, 10515, 10520, 10525-10527, 10530, 10725-10734.
    EXPECT_EQ(measurements, 23);
    // The eight are 11100 to 11135 in steps of five, listed one by one below.
    EXPECT_EQ(intersections, 8);
    EXPECT_EQ(solids, 5);
    // The three coordinate numbers and the two kinds of vertex. Faces are ordinary polygons and do
    // not count.
    EXPECT_EQ(subElements, 5);
    for (int32_t code : {10500, 10503, 10512, 10515, 10520, 10527, 10530, 10725, 10734})
        EXPECT_TRUE(isMeasurement(code)) << code;
    // 10504 and 10735 lie just past the ends of two measurement ranges. 10550 and 10555 are
    // numbers, but a parameter and a calculated one measure nothing.
    for (int32_t code : {10550, 10555, 10305, 10504, 10735, 12345})
        EXPECT_FALSE(isMeasurement(code)) << code;
    for (int32_t code : {11100, 11105, 11110, 11115, 11120, 11125, 11130, 11135})
        EXPECT_TRUE(isIntersectionPoint(code)) << code;
    // 11101 falls between two valid codes, so a test for the range 11100 to 11135 alone would not
    // do.
    EXPECT_FALSE(isIntersectionPoint(11101));
    EXPECT_FALSE(isIntersectionPoint(11500));
    // 10725 measures a solid without being one.
    EXPECT_FALSE(isPolyhedronType(10725));
    for (int32_t code : {ET_COORDINATE_X, ET_COORDINATE_Y, ET_COORDINATE_Z,
                         ET_REGULAR_POLYGON_VERTEX, ET_POLYHEDRON_VERTEX})
        EXPECT_TRUE(isSubElementType(code)) << code;
    EXPECT_FALSE(isSubElementType(ET_TETRAHEDRON_AREA)); // takes a solid, owned by none
    EXPECT_FALSE(isSubElementType(ET_COORDINATES));
}

TEST(CatalogueTest, EverySlotOfARowHasItsKindsAndNoOtherSlotHas) {
    for (const CatalogueEntry& entry : typeCatalogue()) {
        SCOPED_TRACE(entry.codeName);
        EXPECT_EQ(slotKindOf(entry.type, -1), SlotKind::None);
        if (entry.parentCount == VARIABLE_PARENTS) {
            EXPECT_NE(admittedParentKinds(entry.type, 0), 0u);
            // With a variable count there is no last slot, so slot 500 has to admit what slot 0
            // does.
            EXPECT_EQ(admittedParentKinds(entry.type, 500), admittedParentKinds(entry.type, 0));
            continue;
        }
        // For a row of two parents, slots 0 and 1 must admit something and slots 2 and 3 nothing.
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(admittedParentKinds(entry.type, s) != 0, s < entry.parentCount) << s;
    }
    EXPECT_EQ(admittedParentKinds(12345, 0), 0u);
}

TEST(CatalogueTest, SlotKindsOfTheSpecialSlots) {
    struct Row {
        int32_t type;
        int32_t slot;
        // The list refers to its values without owning them. Those in rows live as long as rows
        // does, because they are written directly in its initialiser.
        std::initializer_list<int32_t> admitted;
    };
    const Row rows[] = {
        // An image takes an object of its own kind.
        {ET_POLYGON_ROTATION, 0, {EK_POLYGON}},
        {ET_ARC_TRANSLATION, 0, {EK_ARC}},
        {ET_VECTOR_PLANE_SYMMETRY, 0, {EK_VECTOR}},
        {ET_POINT_ROTATION, 1, {EK_VECTOR, EK_SEGMENT, EK_LINE, EK_RAY}},
        {ET_POINT_ROTATION, 2, {EK_NUMBER}},
        {ET_SPHERE_PLANE_SYMMETRY, 1, {EK_PLANE, EK_POLYGON}},
        // A point is placed on kinds 2-9 and 12.
        {ET_POINT_ON_ELEMENT,
         0,
         {EK_VECTOR, EK_SEGMENT, EK_LINE, EK_RAY, EK_CIRCLE, EK_ARC, EK_PLANE, EK_POLYGON,
          EK_SPHERE}},
        // A locus is driven by a point on an element or a parameter.
        {ET_LOCUS_OF_SEGMENT, 1, {EK_POINT, EK_NUMBER}},
        {ET_INTERSECTION_ROUND_FLAT, 0, {EK_CIRCLE, EK_ARC}},
        {ET_COORDINATE_Y, 0, {EK_COORDINATES}},
        {ET_REGULAR_POLYGON_VERTEX, 0, {EK_REGULAR_POLYGON}},
        {ET_ICOSAHEDRON_AREA, 0, {EK_POLYHEDRON}},
        {ET_POLYGON, 41, {EK_POINT}},
        {ET_CALCULATED_NUMBER, 3, {EK_NUMBER}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.type << " slot " << r.slot);
        uint32_t bits = 0;
        // Kind k is bit k. A plane (8) or polygon (9) in slot 1 of ET_SPHERE_PLANE_SYMMETRY gives
        // 0x100 | 0x200 = 0x300.
        for (int32_t k : r.admitted)
            bits |= 1u << k;
        EXPECT_EQ(admittedParentKinds(r.type, r.slot), bits);
        // parentFits must agree with the mask in both directions. No row lists EK_NONE, so that
        // kind has to be turned away from each slot tried.
        for (int32_t k = EK_NONE; k <= EK_TEXT; ++k)
            EXPECT_EQ(parentFits(r.type, r.slot, k), (bits >> k & 1u) != 0) << k;
    }
}

TEST(CatalogueTest, CreationDefaultsOfSpecialTypes) {
    auto calc = createForReading(ET_CALCULATED_NUMBER, 2);
    EXPECT_EQ(calc->colour, 0xC0C0C0u);
    EXPECT_EQ(calc->parentCount, 2);
    auto text = createElement(ET_TEXT, 0, 0, 0x123456);
    // The text does not keep the 0x123456 it was given, whereas most elements in these tests are
    // made with the colour they should have.
    EXPECT_EQ(text->colour, 0xFFFFFFFFu);
}

} // namespace
} // namespace kaln
