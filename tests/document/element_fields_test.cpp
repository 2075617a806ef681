#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/element_fields.h"
#include "model/elements/element.h"

namespace kaln {
namespace {

// Collects the names the dump would show of an element's class fields, and counts the fields
// the file holds.
class NameCollector {
  public:
    static constexpr bool reading = false;

    void i32(auto name, const auto&) { stored(name); }
    void u32(auto name, const auto&) { stored(name); }
    void u8(auto name, const auto&) { stored(name); }
    void f32(auto name, const auto&) { stored(name); }
    void f64(auto name, const auto&) { stored(name); }
    void vec3(auto name, const auto&) { stored(name); }
    void planePoints(auto name, const auto&) { stored(name); }
    void rect(auto name, const auto&) { stored(name); }
    void faceName(auto name, const auto&) { stored(name); }
    void text(auto name, const auto&) { stored(name); }
    void i32s(auto name, const auto&) { stored(name); }
    void f64s(auto name, const auto&) { stored(name); }
    void shown(std::string_view name, const auto&) { names.emplace_back(name); }
    template <class Items> void shownEach(std::string_view name, const Items&, auto fields) {
        names.emplace_back(name);
        NameCollector item;
        fields(item, typename Items::value_type{});
        itemNames.push_back(item.names);
    }

    std::vector<std::string> names;
    std::vector<std::vector<std::string>> itemNames;
    int storedFields = 0;

  private:
    void stored(FileOnly name) {
        EXPECT_FALSE(name.name.empty());
        ++storedFields;
    }
    void stored(std::string_view name) {
        ++storedFields;
        names.emplace_back(name);
    }
};

// Each dump object is valid JSON only with distinct keys: no class shows a name twice, nor one
// of the keys every element object starts with.
TEST(ElementFieldsTest, NoClassShowsANameTwiceNorOneOfTheCommonKeys) {
    const std::set<std::string> common = {"index",   "type",    "kind",    "name",
                                          "parents", "defined", "visible", "showLabel",
                                          "size",    "shape",   "colour"};
    for (const CatalogueEntry& entry : typeCatalogue()) {
        SCOPED_TRACE(entry.codeName);
        const auto e = createElement(entry.type, 0, 0, 0, 3);
        ASSERT_NE(e, nullptr);
        NameCollector io;
        classFields(io, std::as_const(*e));
        std::set<std::string> seen;
        for (const std::string& n : io.names) {
            EXPECT_TRUE(seen.insert(n).second) << n;
            EXPECT_FALSE(common.contains(n)) << n;
        }
        for (const auto& item : io.itemNames) {
            const std::set<std::string> distinct(item.begin(), item.end());
            EXPECT_EQ(distinct.size(), item.size());
        }
    }
}

// The class bodies of the file, field by field.
TEST(ElementFieldsTest, StoredFieldsFollowTheFileLayout) {
    struct Row {
        int32_t type;
        int storedFields;
    };
    const Row rows[] = {
        {ET_FREE_POINT, 1},               // position
        {ET_INTERSECTION_ROUND_ROUND, 2}, // position, solution index
        {ET_POINT_ON_ELEMENT, 3},         // position, u, v
        {ET_SEGMENT, 2},
        {ET_CIRCLE_3_POINTS, 0},
        {ET_ARC_3_POINTS, 0},
        {ET_SPHERE, 0},
        {ET_PLANE_3_POINTS, 1},  // three points
        {ET_POLYGON, 1},         // vertex count
        {ET_REGULAR_POLYGON, 2}, // side count, reserved
        {ET_CUBE, 6},            // V, F, F, k, k, reserved
        {ET_LOCUS_OF_POINT, 1},
        {ET_LOCUS_OF_POINT_ON_SURFACE, 2},
        {ET_LENGTH, 2 + 15 + 2}, // window position, font record (15 fields), value, decimals
        {ET_PARAMETER, 2 + 15 + 2 + 2},
        {ET_CALCULATED_NUMBER, 2 + 15 + 2 + 3}, // program, value slots, expression
        {ET_COORDINATES, 2 + 15},
        {ET_TEXT, 3}, // pixels per inch, rectangle, text
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        const auto e = createElement(r.type, 0, 0, 0, 3);
        NameCollector io;
        classFields(io, std::as_const(*e));
        EXPECT_EQ(io.storedFields, r.storedFields);
    }
}

} // namespace
} // namespace kaln
