/*
 * Sets up a polyhedron's vertex and face counts from its type at construction.
 */
#include "geometry/polyhedra.h"

namespace kaln {

PolyhedronElement::PolyhedronElement(int32_t type_, int32_t parentCount_)
    : Element(type_, parentCount_) {
    switch (type_) {
    // generatedVertexCount is one less than the solid's vertices: a tetrahedron has 4, giving 3,
    // and a cube has 8, giving 7.
    case ET_TETRAHEDRON: generatedVertexCount = 3, faceCount = 4, verticesPerFace = 3; break;
    case ET_CUBE: generatedVertexCount = 7, faceCount = 6, verticesPerFace = 4; break;
    case ET_OCTAHEDRON: generatedVertexCount = 5, faceCount = 8, verticesPerFace = 3; break;
    case ET_DODECAHEDRON: generatedVertexCount = 19, faceCount = 12, verticesPerFace = 5; break;
    case ET_ICOSAHEDRON: generatedVertexCount = 11, faceCount = 20, verticesPerFace = 3; break;
    default: break;
    }
}

void PolyhedronElement::compute(ElementList&, AngleUnit) { defined = 0; }

} // namespace kaln
