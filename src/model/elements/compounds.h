#pragma once

// Creation of the compound elements — regular polygons, regular solids and coordinates
// displays — each as its owner followed by the sub-elements it owns, parents already set.
// The sub-elements' parents point at elements of the same vector: appending the vector to a
// list in order keeps them valid, and copying the list rebinds them.

#include <cstddef>
#include <cstdint>
#include <span>

#include "model/font_record.h"
#include "model/list_edits.h"

namespace kaln {

// The appearance a tool gives a new element.
struct ElementStyle {
    int32_t size = 0;
    int32_t shape = 0;
    uint32_t colour = 0;
};

inline constexpr int32_t MIN_SIDE_COUNT = 3;
inline constexpr int32_t MAX_SIDE_COUNT = 20;
// Vertices of the largest solid, the dodecahedron, its first vertex included.
inline constexpr std::size_t MAX_SOLID_VERTICES = 20;

// The owner, its sideCount − 1 vertices and the face polygon through the first vertex and
// them. The owner and the face take `ownerStyle`, the vertices `pointStyle`. Empty when
// sideCount lies outside MIN_SIDE_COUNT..MAX_SIDE_COUNT.
NewElements makeRegularPolygon(Element* firstVertex, Element* axis, int32_t sideCount,
                               ElementStyle ownerStyle, ElementStyle pointStyle);

// The solid of `type` (ET_TETRAHEDRON ... ET_ICOSAHEDRON), its generated vertices and its
// faces with their parents from polyhedronFaceTable. The owner and the faces take
// `ownerStyle`, the vertices `pointStyle`. Empty for any other type.
NewElements makePolyhedron(int32_t type, Element* firstVertex, Element* axis,
                           ElementStyle ownerStyle, ElementStyle pointStyle);

// The coordinates display of `point` with its x, y and z numbers, all with the same colour,
// font and decimals, the display's label at (labelX, labelY).
NewElements makeCoordinates(Element* point, ElementStyle style, const FontRecord& font,
                            int32_t decimals, int32_t labelX, int32_t labelY);

// The parents of a solid's faces as vertex numbers, verticesPerFace entries per face, slot 0
// first; vertex 0 is the solid's first vertex (its parent 0), vertex k its sub-element k.
// Empty for a type that is not a solid.
std::span<const int8_t> polyhedronFaceTable(int32_t type);

// Clears `defined` of a compound owner and of every sub-element it owns, so that nothing
// computed for an earlier position is shown.
void markCompoundUndefined(Element& owner);

} // namespace kaln
