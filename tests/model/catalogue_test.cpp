#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/catalogue.h"
#include "model/elements/element.h"

namespace kaln {
namespace {

TEST(CatalogueTest, KindAndParentCountOfImages) {
    // Polygon rotation takes the three parents of a rotation, whatever the default.
    EXPECT_EQ(kindOf(10874), EK_POLYGON);
    EXPECT_EQ(parentCountOf(10874, 7), 3);
    EXPECT_EQ(kindOf(10870), EK_POLYGON);
    EXPECT_EQ(parentCountOf(10870, 7), 2);
    EXPECT_EQ(kindOf(10891), EK_ARC);
    EXPECT_EQ(kindOf(10864), EK_PLANE);
}

TEST(CatalogueTest, VariableParentCounts) {
    EXPECT_EQ(parentCountOf(ET_POLYGON, 7), 7);
    EXPECT_EQ(parentCountOf(ET_CALCULATED_NUMBER, 4), 4);
    EXPECT_EQ(parentCountOf(ET_PARAMETER, 7), 0);
}

TEST(CatalogueTest, CodesOutsideTheCatalogue) {
    for (int32_t code : {0, 9999, 12345, 10805, 10899, 10895, 20001, -1}) {
        EXPECT_EQ(kindOf(code), EK_NONE) << code;
        EXPECT_EQ(createForReading(code, 0), nullptr) << code;
    }
}

TEST(CatalogueTest, ImagesFollowTheCodeRule) {
    const char* objects[] = {"POINT", "SEGMENT", "VECTOR", "LINE", "RAY",
                             "CIRCLE", "PLANE", "POLYGON", "SPHERE", "ARC"};
    const int kinds[] = {1, 3, 2, 4, 5, 6, 8, 9, 12, 7};
    const char* transforms[] = {"CENTRAL_SYMMETRY", "AXIAL_SYMMETRY", "PLANE_SYMMETRY",
                                "TRANSLATION", "ROTATION"};
    int images = 0;
    for (int o = 0; o < 10; ++o)
        for (int t = 0; t < 5; ++t) {
            int32_t code = 10800 + 10 * o + t;
            const CatalogueEntry* e = catalogueEntry(code);
            ASSERT_NE(e, nullptr) << code;
            EXPECT_EQ(e->codeName, std::string("ET_") + objects[o] + "_" + transforms[t]);
            EXPECT_EQ(e->kind, kinds[o]);
            EXPECT_EQ(e->parentCount, t == 4 ? 3 : 2);
            EXPECT_TRUE(isImageType(code));
            ++images;
        }
    EXPECT_EQ(images, 50);
}

TEST(CatalogueTest, EveryEntryMakesAnElementOfItsKind) {
    std::set<int32_t> seen;
    for (const CatalogueEntry& entry : typeCatalogue()) {
        EXPECT_TRUE(seen.insert(entry.type).second) << "duplicate " << entry.type;
        auto e = createForReading(entry.type, 3);
        ASSERT_NE(e, nullptr) << entry.type;
        EXPECT_EQ(e->type, entry.type);
        EXPECT_EQ(e->kind, entry.kind);
        EXPECT_EQ(e->parentCount, parentCountOf(entry.type, 3));
        EXPECT_EQ(e->index, -1);
        EXPECT_EQ(e->defined, 0);
        EXPECT_EQ(e->visible, 1);
        EXPECT_EQ(e->showLabel, 1);
        EXPECT_FALSE(e->name.has_value());
        for (int s = 0; s < e->parentCount; ++s) {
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
    const Row rows[] = {
        {EK_POINT, 0, 0, 0, 0, 0, 1, 1, 0},           {EK_VECTOR, 1, 0, 0, 0, 0, 1, 1, 0},
        {EK_RAY, 1, 0, 0, 0, 0, 1, 1, 0},             {EK_CIRCLE, 0, 1, 0, 0, 0, 1, 1, 0},
        {EK_ARC, 0, 1, 0, 0, 0, 1, 1, 0},             {EK_PLANE, 0, 0, 1, 1, 0, 0, 1, 0},
        {EK_POLYGON, 0, 0, 1, 1, 0, 0, 0, 0},         {EK_REGULAR_POLYGON, 0, 0, 0, 1, 0, 0, 0, 0},
        {EK_POLYHEDRON, 0, 0, 0, 1, 0, 0, 0, 0},      {EK_SPHERE, 0, 0, 0, 1, 0, 0, 0, 0},
        {EK_LOCUS_CURVE, 0, 0, 0, 0, 0, 1, 1, 0},     {EK_LOCUS_SURFACE, 0, 0, 0, 1, 0, 0, 0, 0},
        {EK_NUMBER, 0, 0, 0, 0, 1, 0, 0, 1},          {EK_COORDINATES, 0, 0, 0, 0, 1, 0, 0, 1},
        {EK_TEXT, 0, 0, 0, 0, 1, 0, 0, 0},
    };
    for (const Row& r : rows) {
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

TEST(CatalogueTest, MeasurementAndIntersectionTypes) {
    int measurements = 0, intersections = 0;
    for (const CatalogueEntry& e : typeCatalogue()) {
        measurements += isMeasurement(e.type);
        intersections += isIntersectionPoint(e.type);
        EXPECT_EQ(isMeasurement(e.type), e.elementClass == ElementClass::Measurement) << e.type;
        EXPECT_EQ(isIntersectionPoint(e.type), e.elementClass == ElementClass::IntersectionPoint)
            << e.type;
    }
    EXPECT_EQ(measurements, 23);
    EXPECT_EQ(intersections, 8);
    EXPECT_FALSE(isMeasurement(10550));
    EXPECT_FALSE(isIntersectionPoint(11101));
}

TEST(CatalogueTest, CreationDefaultsOfSpecialTypes) {
    auto calc = createForReading(ET_CALCULATED_NUMBER, 2);
    EXPECT_EQ(calc->colour, 0xC0C0C0u);
    EXPECT_EQ(calc->parentCount, 2);
    auto text = createElement(ET_TEXT, 0, 0, 0x123456);
    EXPECT_EQ(text->colour, 0xFFFFFFFFu);
}

} // namespace
} // namespace kaln
