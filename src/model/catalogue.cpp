#include "model/catalogue.h"

#include <algorithm>
#include <initializer_list>

namespace kaln {

namespace {

constexpr ParentSlots fixedParents(std::initializer_list<SlotKind> kinds) {
    ParentSlots slots;
    slots.count = static_cast<int32_t>(kinds.size());
    std::size_t s = 0;
    for (SlotKind k : kinds)
        slots.kinds.at(s++) = k; // a row with more slots than the record holds fails to compile
    return slots;
}

constexpr ParentSlots everyParent(SlotKind kind) {
    return {VARIABLE_PARENTS, {kind, SlotKind::None, SlotKind::None}};
}

constexpr CatalogueEntry row(int32_t type, std::string_view codeName, ElementKind kind,
                             ElementClass elementClass, ParentSlots parents) {
    return {type, codeName, kind, parents.count, elementClass, parents};
}

using enum SlotKind;

constexpr std::array kCatalogue = std::to_array<CatalogueEntry>({
#define PARENTS(...) fixedParents({__VA_ARGS__})
#define EVERY_PARENT(kind) everyParent(kind)
#define ELEMENT_TYPE(name, code, kind, cls, parents)                                               \
    row(code, #name, kind, ElementClass::cls, parents),
#include "model/element_types.def"
#undef ELEMENT_TYPE
#undef EVERY_PARENT
#undef PARENTS
});

// Rows stand in code order, each code once.
static_assert(std::adjacent_find(kCatalogue.begin(), kCatalogue.end(),
                                 [](const CatalogueEntry& a, const CatalogueEntry& b) {
                                     return a.type >= b.type;
                                 }) == kCatalogue.end());

// The row of each code from the first to the last, for lookups in one step: every element's
// construction, read and copy asks for its type's row.
constexpr int32_t FIRST_CODE = kCatalogue.front().type;
constexpr int32_t LAST_CODE = kCatalogue.back().type;
constexpr uint8_t NO_ROW = 0xFF;
static_assert(kCatalogue.size() < NO_ROW);

constexpr auto kRowOfCode = [] {
    std::array<uint8_t, LAST_CODE - FIRST_CODE + 1> rows{};
    rows.fill(NO_ROW);
    for (std::size_t i = 0; i < kCatalogue.size(); ++i)
        rows[static_cast<std::size_t>(kCatalogue[i].type - FIRST_CODE)] = static_cast<uint8_t>(i);
    return rows;
}();

// The rows agree with the rules that the geometry and the reader take for granted.
constexpr bool rowsKeepTheRules() {
    for (const CatalogueEntry& e : kCatalogue) {
        // A fixed type names every slot it has; a variable one names what all take.
        for (int32_t s = 0; s < 3; ++s)
            if ((e.parents.at(s) != SlotKind::None) != (s < e.parentCount || e.parentCount < 0))
                return false;
        // An image is of its object's kind and takes the object first.
        if (isImageType(e.type) && !(kindsOf(e.parents.at(0)) == kindBit(e.kind)))
            return false;
        // A sub-element has its owner as its only parent.
        if (isOwnerSlot(e.parents.at(0)) && e.parentCount != 1)
            return false;
        for (int32_t s = 1; s < 3; ++s)
            if (isOwnerSlot(e.parents.at(s)))
                return false;
    }
    // Every code the image rule names is a row, and the images by one transformation take the
    // same parents after their object, whatever it is.
    const auto rowOf = [](int32_t type) {
        return std::find_if(kCatalogue.begin(), kCatalogue.end(),
                            [&](const CatalogueEntry& e) { return e.type == type; });
    };
    for (int32_t o = 0; ET_IMAGE_BASE + 10 * o <= ET_IMAGE_LAST; ++o)
        for (int32_t t = TRANSFORM_CENTRAL_SYMMETRY; t <= TRANSFORM_ROTATION; ++t) {
            const auto image = rowOf(ET_IMAGE_BASE + 10 * o + t);
            const auto ofAPoint = rowOf(ET_IMAGE_BASE + t);
            if (image == kCatalogue.end() || image->parentCount != ofAPoint->parentCount ||
                image->parents.kinds[1] != ofAPoint->parents.kinds[1] ||
                image->parents.kinds[2] != ofAPoint->parents.kinds[2])
                return false;
        }
    return true;
}
static_assert(rowsKeepTheRules());

} // namespace

std::span<const CatalogueEntry> typeCatalogue() {
    return kCatalogue;
}

const CatalogueEntry* catalogueEntry(int32_t type) {
    if (type < FIRST_CODE || type > LAST_CODE)
        return nullptr;
    const uint8_t row = kRowOfCode[static_cast<std::size_t>(type - FIRST_CODE)];
    return row == NO_ROW ? nullptr : &kCatalogue[row];
}

int32_t kindOf(int32_t type) {
    const CatalogueEntry* e = catalogueEntry(type);
    return e ? e->kind : EK_NONE;
}

int32_t parentCountOf(int32_t type, int32_t defaultCount) {
    const CatalogueEntry* e = catalogueEntry(type);
    if (!e)
        return 0;
    return e->parentCount == VARIABLE_PARENTS ? defaultCount : e->parentCount;
}

ElementClass elementClassOf(int32_t type) {
    const CatalogueEntry* e = catalogueEntry(type);
    return e ? e->elementClass : ElementClass::None;
}

SlotKind slotKindOf(int32_t type, int32_t slot) {
    const CatalogueEntry* e = catalogueEntry(type);
    return e ? e->parents.at(slot) : SlotKind::None;
}

uint32_t admittedParentKinds(int32_t type, int32_t slot) {
    return kindsOf(slotKindOf(type, slot));
}

bool parentFits(int32_t type, int32_t slot, int32_t kind) {
    return slotAccepts(slotKindOf(type, slot), kind);
}

bool isMeasurement(int32_t type) {
    return elementClassOf(type) == ElementClass::Measurement;
}

bool isIntersectionPoint(int32_t type) {
    return elementClassOf(type) == ElementClass::IntersectionPoint;
}

bool isPolyhedronType(int32_t type) {
    return elementClassOf(type) == ElementClass::Polyhedron;
}

bool isSubElementType(int32_t type) {
    return isOwnerSlot(slotKindOf(type, 0));
}

} // namespace kaln
