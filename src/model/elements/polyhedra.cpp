#include "model/elements/polyhedra.h"

#include <array>
#include <cmath>
#include <span>

#include "geometry/vector_math.h"
#include "model/elements/compounds.h"
#include "model/elements/parents.h"

namespace kaln {

namespace {

// The turns a solid is built from. The dihedral angle is the solid's own.
enum Turn : int8_t {
    TWO_PI_THIRDS,
    FOUR_PI_THIRDS,
    HALF_PI,
    PI,
    THREE_HALVES_PI,
    TWO_PI_FIFTHS,
    FOUR_PI_FIFTHS,
    SIX_PI_FIFTHS,
    EIGHT_PI_FIFTHS,
    DIHEDRAL,
};

constexpr std::array<double, DIHEDRAL> TURN_ANGLES{
    2.0943951023931953, 4.1887902047863905, 1.5707963267948966, 3.141592653589793, 4.71238898038469,
    1.2566370614359172, 2.5132741228718345, 3.7699111843077517, 5.026548245743669,
};

// Stands for the solid's axis in place of an edge's first vertex.
constexpr int8_t AXIS = -1;

// Vertex `target` is vertex `source` turned by `turn` about the line from vertex `from` to
// vertex `to` (about the solid's axis when `from` is AXIS).
struct RotationStep {
    int8_t target;
    int8_t from;
    int8_t to;
    int8_t source;
    Turn turn;
};

// Each solid first turns its first vertex about the axis to complete face 1, then folds
// further vertices over known edges by the dihedral angle, or turns them about the axis by
// the face's symmetry.
constexpr RotationStep TETRAHEDRON_STEPS[] = {
    {1, AXIS, 0, 0, TWO_PI_THIRDS},
    {2, AXIS, 0, 0, FOUR_PI_THIRDS},
    {3, 1, 2, 0, DIHEDRAL},
};

constexpr RotationStep CUBE_STEPS[] = {
    {1, AXIS, 0, 0, HALF_PI}, {2, AXIS, 0, 0, PI},   {3, AXIS, 0, 0, THREE_HALVES_PI},
    {4, 0, 1, 2, HALF_PI},    {7, 0, 1, 3, HALF_PI}, {5, 2, 3, 1, HALF_PI},
    {6, 2, 3, 0, HALF_PI},
};

constexpr RotationStep OCTAHEDRON_STEPS[] = {
    {1, AXIS, 0, 0, TWO_PI_THIRDS}, {2, AXIS, 0, 0, FOUR_PI_THIRDS}, {3, 0, 1, 2, DIHEDRAL},
    {4, 1, 2, 0, DIHEDRAL},         {5, 2, 0, 1, DIHEDRAL},
};

constexpr RotationStep DODECAHEDRON_STEPS[] = {
    {4, AXIS, 0, 0, TWO_PI_FIFTHS},
    {3, AXIS, 0, 0, FOUR_PI_FIFTHS},
    {2, AXIS, 0, 0, SIX_PI_FIFTHS},
    {1, AXIS, 0, 0, EIGHT_PI_FIFTHS},
    {9, 1, 0, 2, DIHEDRAL},
    {5, AXIS, 0, 9, TWO_PI_FIFTHS},
    {6, AXIS, 0, 9, FOUR_PI_FIFTHS},
    {7, AXIS, 0, 9, SIX_PI_FIFTHS},
    {8, AXIS, 0, 9, EIGHT_PI_FIFTHS},
    {10, 1, 0, 3, DIHEDRAL},
    {11, AXIS, 0, 10, TWO_PI_FIFTHS},
    {12, AXIS, 0, 10, FOUR_PI_FIFTHS},
    {13, AXIS, 0, 10, SIX_PI_FIFTHS},
    {14, AXIS, 0, 10, EIGHT_PI_FIFTHS},
    {15, 10, 5, 9, DIHEDRAL},
    {16, AXIS, 0, 15, TWO_PI_FIFTHS},
    {17, AXIS, 0, 15, FOUR_PI_FIFTHS},
    {18, AXIS, 0, 15, SIX_PI_FIFTHS},
    {19, AXIS, 0, 15, EIGHT_PI_FIFTHS},
};

constexpr RotationStep ICOSAHEDRON_STEPS[] = {
    {2, AXIS, 0, 0, TWO_PI_THIRDS},  {1, AXIS, 0, 0, FOUR_PI_THIRDS},  {4, 2, 1, 0, DIHEDRAL},
    {3, AXIS, 0, 4, TWO_PI_THIRDS},  {5, AXIS, 0, 4, FOUR_PI_THIRDS},  {6, 4, 1, 2, DIHEDRAL},
    {7, AXIS, 0, 6, TWO_PI_THIRDS},  {8, AXIS, 0, 6, FOUR_PI_THIRDS},  {9, 8, 4, 2, DIHEDRAL},
    {10, AXIS, 0, 9, TWO_PI_THIRDS}, {11, AXIS, 0, 9, FOUR_PI_THIRDS},
};

struct SolidRecipe {
    std::span<const RotationStep> steps;
    double dihedralCosine;
};

// The rotation sequence of each solid and the cosine of its dihedral angle.
bool recipeOf(int32_t type, SolidRecipe& recipe) {
    switch (type) {
    case ET_TETRAHEDRON: recipe = {TETRAHEDRON_STEPS, 1.0 / 3.0}; return true;
    case ET_CUBE: recipe = {CUBE_STEPS, 0.0}; return true;
    case ET_OCTAHEDRON: recipe = {OCTAHEDRON_STEPS, -1.0 / 3.0}; return true;
    case ET_DODECAHEDRON: recipe = {DODECAHEDRON_STEPS, -std::sqrt(5.0) / 5.0}; return true;
    case ET_ICOSAHEDRON: recipe = {ICOSAHEDRON_STEPS, -std::sqrt(5.0) / 3.0}; return true;
    default: return false;
    }
}

} // namespace

PolyhedronElement::PolyhedronElement(int32_t type_, int32_t parentCount_)
    : Element(type_, parentCount_) {
    switch (type_) {
    case ET_TETRAHEDRON: generatedVertexCount = 3, faceCount = 4, verticesPerFace = 3; break;
    case ET_CUBE: generatedVertexCount = 7, faceCount = 6, verticesPerFace = 4; break;
    case ET_OCTAHEDRON: generatedVertexCount = 5, faceCount = 8, verticesPerFace = 3; break;
    case ET_DODECAHEDRON: generatedVertexCount = 19, faceCount = 12, verticesPerFace = 5; break;
    case ET_ICOSAHEDRON: generatedVertexCount = 11, faceCount = 20, verticesPerFace = 3; break;
    default: break;
    }
}

// A rotation fails on a degenerate axis, and on a collapsed edge when the first vertex lies on
// the axis; the solid then has no shape, and it and all it owns become undefined.
void PolyhedronElement::compute(ElementList& list, AngleUnit unit) {
    SolidRecipe recipe;
    if (!recipeOf(type, recipe) ||
        generatedVertexCount >= static_cast<int32_t>(MAX_SOLID_VERTICES)) {
        markCompoundUndefined(*this);
        return;
    }
    const double dihedral = std::acos(recipe.dihedralCosine);

    const PointPair& axis = lineOf(parent(1));
    std::array<Vec3, MAX_SOLID_VERTICES> v;
    v[0] = positionOf(parent(0));
    for (const RotationStep& s : recipe.steps) {
        const Vec3 a = s.from == AXIS ? axis.start : v[static_cast<std::size_t>(s.from)];
        const Vec3 b = s.from == AXIS ? axis.end : v[static_cast<std::size_t>(s.to)];
        const double angle = s.turn == DIHEDRAL ? dihedral : TURN_ANGLES[s.turn];
        if (!rotateAboutAxis(a, b, v[static_cast<std::size_t>(s.source)], angle,
                             v[static_cast<std::size_t>(s.target)])) {
            markCompoundUndefined(*this);
            return;
        }
    }

    Element* sub = next();
    for (int k = 1; k <= generatedVertexCount; ++k, sub = sub->next()) {
        if (!sub || sub->kind != EK_POINT) {
            markCompoundUndefined(*this);
            return;
        }
        static_cast<PointElement*>(sub)->position = v[static_cast<std::size_t>(k)];
        sub->defined = 1;
    }
    for (int j = 0; j < faceCount && sub; ++j, sub = sub->next())
        sub->compute(list, unit);
    defined = 1;
}

} // namespace kaln
