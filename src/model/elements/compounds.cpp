/*
 * Builds each compound as a vector in dependency order: the owner first, then the elements that
 * have it as parent, and a face only after the vertices it joins. Parents are raw pointers taken
 * before each unique_ptr moves into the vector; the elements themselves stay at their heap
 * addresses, so these links hold. No positions are computed here, which is left to a later
 * compute. markCompoundUndefined instead works on a compound already linked into a list.
 */
#include "model/elements/compounds.h"

#include <array>

#include "model/elements/numbers.h"
#include "model/elements/polyhedra.h"
#include "model/elements/regular_polygons.h"

namespace kaln {

namespace {

// In this and the following tables row j gives the corners of face j, and makePolyhedron creates
// faces in row order, so reordering rows changes which sub-element is which face.
constexpr std::array<int8_t, 4 * 3> TETRAHEDRON_FACES{
    0, 1, 2, //
    0, 1, 3, //
    1, 2, 3, //
    2, 0, 3,
};

constexpr std::array<int8_t, 6 * 4> CUBE_FACES{
    0, 1, 2, 3, //
    0, 1, 4, 7, //
    1, 2, 5, 4, //
    2, 3, 6, 5, //
    3, 0, 7, 6, //
    4, 5, 6, 7,
};

constexpr std::array<int8_t, 8 * 3> OCTAHEDRON_FACES{
    0, 1, 2, //
    0, 1, 3, //
    1, 2, 4, //
    0, 2, 5, //
    3, 4, 5, //
    0, 3, 5, //
    1, 3, 4, //
    2, 4, 5,
};

// Vertex numbers run up to 19 here, so this solid fills all MAX_SOLID_VERTICES entries of the
// array in makePolyhedron.
constexpr std::array<int8_t, 12 * 5> DODECAHEDRON_FACES{
    0,  1,  2,  3,  4, //
    0,  5,  11, 6,  4, //
    4,  6,  12, 7,  3, //
    3,  7,  13, 8,  2, //
    2,  8,  14, 9,  1, //
    1,  9,  10, 5,  0, //
    10, 15, 16, 11, 5, //
    11, 16, 17, 12, 6, //
    12, 17, 18, 13, 7, //
    13, 18, 19, 14, 8, //
    14, 19, 15, 10, 9, //
    15, 16, 17, 18, 19,
};

constexpr std::array<int8_t, 20 * 3> ICOSAHEDRON_FACES{
    0,  2,  1,  //
    0,  7,  5,  //
    0,  5,  2,  //
    2,  5,  8,  //
    2,  8,  4,  //
    2,  4,  1,  //
    1,  4,  6,  //
    1,  6,  3,  //
    1,  3,  0,  //
    11, 10, 9,  //
    11, 9,  8,  //
    11, 8,  5,  //
    11, 5,  7,  //
    11, 7,  10, //
    10, 7,  3,  //
    10, 3,  6,  //
    10, 6,  9,  //
    9,  6,  4,  //
    9,  4,  8,  //
    0,  3,  7,
};

std::unique_ptr<Element> make(int32_t type, ElementStyle style, int32_t parentCount = 0) {
    return createElement(type, style.size, style.shape, style.colour, parentCount);
}

} // namespace

// The span views a constant array with static storage, so it stays valid after the call.
std::span<const int8_t> polyhedronFaceTable(int32_t type) {
    switch (type) {
    case ET_TETRAHEDRON: return TETRAHEDRON_FACES;
    case ET_CUBE: return CUBE_FACES;
    case ET_OCTAHEDRON: return OCTAHEDRON_FACES;
    case ET_DODECAHEDRON: return DODECAHEDRON_FACES;
    case ET_ICOSAHEDRON: return ICOSAHEDRON_FACES;
    default: return {};
    }
}

NewElements makeRegularPolygon(Element* firstVertex, Element* axis, int32_t sideCount,
                               ElementStyle ownerStyle, ElementStyle pointStyle) {
    NewElements made;
    if (sideCount < MIN_SIDE_COUNT || sideCount > MAX_SIDE_COUNT)
        return made;
    auto owner = make(ET_REGULAR_POLYGON, ownerStyle);
    static_cast<RegularPolygonElement&>(*owner).sideCount = sideCount;
    owner->parents[0] = firstVertex;
    owner->parents[1] = axis;
    // Taken before the move below, which leaves `owner` null.
    Element* ownerAt = owner.get();
    made.push_back(std::move(owner));

    // Created before the vertices so that the loop can fill its parent slots, but appended after
    // them because a parent must precede its dependents.
    auto face = make(ET_POLYGON, ownerStyle, sideCount);
    face->parents[0] = firstVertex;
    // With sideCount 5, k runs from 1 to 4: four vertices are made, and face slots 0 to 4 hold
    // firstVertex followed by them.
    for (int32_t k = 1; k < sideCount; ++k) {
        auto vertex = make(ET_REGULAR_POLYGON_VERTEX, pointStyle);
        vertex->parents[0] = ownerAt;
        face->parents[static_cast<std::size_t>(k)] = vertex.get();
        made.push_back(std::move(vertex));
    }
    made.push_back(std::move(face));
    return made;
}

NewElements makePolyhedron(int32_t type, Element* firstVertex, Element* axis,
                           ElementStyle ownerStyle, ElementStyle pointStyle) {
    NewElements made;
    // Must come before the cast to PolyhedronElement, which holds only for solid types.
    if (!isPolyhedronType(type))
        return made;
    auto owner = make(type, ownerStyle);
    const auto& solid = static_cast<const PolyhedronElement&>(*owner);
    const int32_t vertexCount = solid.generatedVertexCount;
    const int32_t faceCount = solid.faceCount;
    const auto perFace = static_cast<std::size_t>(solid.verticesPerFace);
    owner->parents[0] = firstVertex;
    owner->parents[1] = axis;
    Element* ownerAt = owner.get();
    made.push_back(std::move(owner));

    // Vertex k of the face table: 0 is the solid's first vertex, k the k-th generated one.
    std::array<Element*, MAX_SOLID_VERTICES> vertices{};
    // The first vertex is supplied by the caller and not owned by the compound, so it is never
    // added to `made`.
    vertices[0] = firstVertex;
    for (int32_t k = 1; k <= vertexCount; ++k) {
        auto vertex = make(ET_POLYHEDRON_VERTEX, pointStyle);
        vertex->parents[0] = ownerAt;
        vertices[static_cast<std::size_t>(k)] = vertex.get();
        made.push_back(std::move(vertex));
    }
    const std::span<const int8_t> table = polyhedronFaceTable(type);
    for (int32_t j = 0; j < faceCount; ++j) {
        auto face = make(ET_POLYGON, ownerStyle, static_cast<int32_t>(perFace));
        // For a cube, face 1 and slot 2 read table entry 1 * 4 + 2 = 6, which is 4, so that corner
        // is the fourth generated vertex.
        for (std::size_t slot = 0; slot < perFace; ++slot)
            face->parents[slot] = vertices[static_cast<std::size_t>(
                table[static_cast<std::size_t>(j) * perFace + slot])];
        made.push_back(std::move(face));
    }
    return made;
}

NewElements makeCoordinates(Element* point, ElementStyle style, const FontRecord& font,
                            int32_t decimals, int32_t labelX, int32_t labelY) {
    NewElements made;
    // Until the label is first drawn its rectangle is the corner it is anchored at.
    const LabelRect rect{labelX, labelY, labelX, labelY};
    auto owner = make(ET_COORDINATES, style);
    auto& display = static_cast<CoordinatesElement&>(*owner);
    display.labelRect = rect;
    display.font = font;
    owner->parents[0] = point;
    Element* ownerAt = owner.get();
    made.push_back(std::move(owner));
    // The numbers hang from the display, not from the point, so they depend on the point only
    // through their owner.
    for (int32_t type : {ET_COORDINATE_X, ET_COORDINATE_Y, ET_COORDINATE_Z}) {
        auto number = make(type, style);
        auto& n = static_cast<NumberElement&>(*number);
        n.labelRect = rect;
        n.font = font;
        n.decimals = decimals;
        number->parents[0] = ownerAt;
        made.push_back(std::move(number));
    }
    return made;
}

void markCompoundUndefined(Element& owner) {
    owner.defined = 0;
    // Sub-elements are found through the list links, so the owner must already be linked with them
    // directly after it; a list that ends early stops the walk.
    Element* sub = owner.next();
    for (int k = subElementCount(owner); k > 0 && sub; --k, sub = sub->next())
        sub->defined = 0;
}

} // namespace kaln
