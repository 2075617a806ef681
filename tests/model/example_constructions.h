/*
 * Builds eight small constructions and flattens the computed geometry of a list into plain
 * numbers. A build function fills a Maker's list with parents ahead of the elements that depend on
 * them, then calls finish, which recomputes the list and moves it into the Construction. The
 * pointers the Maker hands out serve as parents for later elements, while the list owns the
 * elements. On the other side, geometryOf turns a list into GeometryItem values whose comparison
 * is exact, so two lists match only if order, classes and numbers all agree.
 */
#pragma once

// The constructions shipped as examples/*.k3d, built in code, and a flat view of a list's
// computed geometry to compare a construction with what reading its file gives.
// Run core_tests with KALN_WRITE_EXAMPLES=1 to write the files.

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/construction.h"
#include "expr/expression.h"
#include "model/elements/arcs.h"
#include "model/elements/circles.h"
#include "model/elements/compounds.h"
#include "model/elements/loci.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/points.h"
#include "model/elements/polygons.h"
#include "model/elements/spheres.h"
#include "model/elements/straight.h"
#include "model/elements/texts.h"

namespace kaln::examples {

struct Example {
    const char* fileName;
    // Fills the given Construction and replaces its list, so it takes a document whose contents
    // may be discarded.
    std::function<void(Construction&)> build;
};

// The default appearance of each category, as the settings start.
inline ElementStyle styleOf(int32_t kind) {
    // Each result is size, shape and colour. The colour keeps red in its low byte, so 0x000000FF
    // is red and 0x00FF0000 is blue. A kind without its own case takes the default.
    switch (kind) {
    case EK_POINT: return {2, 0, 0x000000FF};
    case EK_PLANE: return {2, 0, 0x00C08000};
    case EK_POLYGON:
    case EK_REGULAR_POLYGON: return {0, 0, 0x00C08000};
    case EK_POLYHEDRON:
    case EK_SPHERE:
    case EK_LOCUS_SURFACE: return {0, 0, 0x00C00000};
    case EK_LOCUS_CURVE: return {1, 1, 0x00FF0000};
    case EK_NUMBER:
    case EK_COORDINATES: return {0, 0, 0x00C0C0C0};
    default: return {2, 0, 0x00FF0000};
    }
}

// Appends elements in creation order, each with its category's appearance.
class Maker {
  public:
    // Owns what the methods below return as raw pointers. finish moves it into the document, so a
    // Maker is good for one construction.
    ElementList list;

    // A free point has no parents to be computed from, so its position is set here directly. A
    // null name leaves the name as createElement made it.
    PointElement* point(double x, double y, double z, const char* name = nullptr) {
        auto* p = add<PointElement>(ET_FREE_POINT, {});
        p->position = {x, y, z};
        if (name)
            p->name = name;
        return p;
    }

    // T must be the class createElement makes for this type, because the cast at the end is
    // unchecked. The order of the parents is their slot order, which decides their roles: for a
    // sphere, the centre and then the surface point.
    template <class T = Element> T* add(int32_t type, std::vector<Element*> parents) {
        const ElementStyle s = styleOf(kindOf(type));
        // The parent count goes in at creation so that the element has a slot for each pointer
        // stored by the loop.
        auto e =
            createElement(type, s.size, s.shape, s.colour, static_cast<int32_t>(parents.size()));
        for (std::size_t i = 0; i < parents.size(); ++i)
            e->parents[i] = parents[i];
        return static_cast<T*>(list.append(std::move(e)));
    }

    template <class T = NumberElement>
    T* number(int32_t type, std::vector<Element*> parents, int32_t x, int32_t y) {
        auto* n = add<T>(type, std::move(parents));
        // Both corners are the same point, so the label starts with a position but no extent.
        n->labelRect = {x, y, x, y};
        return n;
    }

    // The value is stored without being clamped; the caller has to pass one between min and max.
    ParameterElement* parameter(double value, double min, double max, int32_t x, int32_t y) {
        auto* p = number<ParameterElement>(ET_PARAMETER, {}, x, y);
        p->value = value;
        p->min = min;
        p->max = max;
        return p;
    }

    // O at the origin, Z above it and the axis of `type` from O through Z, which the solids,
    // the polygons and the rotations turn about.
    struct Axis {
        PointElement* o;
        Element* axis;
    };
    // O is the first parent and Z the second, so the axis points upwards along z. A caller can ask
    // for a segment in place of the endless line.
    Axis zAxis(int32_t type = ET_LINE) {
        auto* o = point(0, 0, 0, "O");
        auto* z = point(0, 0, 1, "Z");
        return {o, add(type, {o, z})};
    }

    // The owner followed by its sub-elements; returns the owner.
    Element* compound(NewElements made) {
        // Taken before the loop, since moving the first entry into the list leaves a null pointer
        // in made. The vector must not be empty.
        Element* owner = made.front().get();
        for (auto& e : made)
            list.append(std::move(e));
        return owner;
    }

    // A carrier that is a curve is placed on by u alone; a surface such as a polygon needs v as
    // well.
    PointOnElement* pointOn(Element* carrier, double u, double v = 0.0) {
        auto* p = add<PointOnElement>(ET_POINT_ON_ELEMENT, {carrier});
        p->parameterU = u;
        p->parameterV = v;
        return p;
    }

    // Recomputed, as the program saves it, and made the document's only state.
    void finish(Construction& doc) {
        // The order matters: recomputing needs the list before it is moved away, the initial step
        // has to be recorded once the elements are installed, and the modified flag is cleared
        // last so that the document starts out unchanged.
        list.recompute(doc.angleUnit);
        doc.installList(std::move(list));
        doc.recordStep(RECORD_INITIAL, true);
        doc.modified = false;
    }
};

inline void polyhedra(Construction& doc) {
    Maker m;
    Element* axis = m.zAxis().axis;
    auto* a = m.point(1, 0, 0, "A");
    Element* cube =
        m.compound(makePolyhedron(ET_CUBE, a, axis, styleOf(EK_POLYHEDRON), styleOf(EK_POINT)));
    m.number(ET_CUBE_VOLUME, {cube}, 10, 10);
    // The second solid shares the axis but starts from its own point, 1.5 from the axis and 3 up,
    // against 1 and 0 for the cube.
    auto* b = m.point(0, 1.5, 3, "B");
    Element* dodecahedron = m.compound(
        makePolyhedron(ET_DODECAHEDRON, b, axis, styleOf(EK_POLYHEDRON), styleOf(EK_POINT)));
    m.number(ET_DODECAHEDRON_AREA, {dodecahedron}, 10, 30);
    m.finish(doc);
}

inline void cube(Construction& doc) {
    Maker m;
    // The axis here is a segment, where the other solids turn about a line.
    Element* axis = m.zAxis(ET_SEGMENT).axis;
    auto* a = m.point(1, 0, 0, "A");
    Element* solid =
        m.compound(makePolyhedron(ET_CUBE, a, axis, styleOf(EK_POLYHEDRON), styleOf(EK_POINT)));
    m.number(ET_CUBE_VOLUME, {solid}, 10, 10)->name = "V = ";
    m.finish(doc);
}

inline void hexagonArea(Construction& doc) {
    Maker m;
    Element* axis = m.zAxis().axis;
    auto* a = m.point(2, 0, 0, "A");
    Element* hexagon =
        m.compound(makeRegularPolygon(a, axis, 6, styleOf(EK_REGULAR_POLYGON), styleOf(EK_POINT)));
    // Area and perimeter are measured on the polygon face, a sub-element, and not on the
    // compound's owner. It is found by its position counted from the owner, so the 6 belongs to
    // this hexagon and needs checking if the number of sides changes.
    Element* face = nth(hexagon, 6);
    m.number<MeasurementElement>(ET_POLYGON_AREA, {face}, 10, 10)->name = "Area = ";
    m.number<MeasurementElement>(ET_PERIMETER, {face}, 10, 30);
    m.finish(doc);
}

inline void circleThroughThreePoints(Construction& doc) {
    Maker m;
    auto* p = m.point(2, 0, 0, "P");
    auto* q = m.point(0, 2, 1, "Q");
    auto* r = m.point(-2, 0, 0, "R");
    // The centre works out at (0, 0.2, 0.1) and the radius at the root of 4.05, about 2.012, which
    // gives a circumference of about 12.64.
    auto* circle = m.add(ET_CIRCLE_3_POINTS, {p, q, r});
    m.pointOn(circle, 1.0)->name = "S";
    m.number(ET_CIRCUMFERENCE, {circle}, 10, 10);
    auto* d = m.point(3, 3, -1);
    auto* e = m.point(4, 1, -1);
    auto* f = m.point(3, -1, -1);
    // In the plane z = -1 these points lie on a circle about (1.5, 1) with radius 2.5.
    m.add(ET_ARC_3_POINTS, {d, e, f});
    m.finish(doc);
}

inline void sphereCutByPlane(Construction& doc) {
    Maker m;
    auto* c = m.point(0, 0, 0, "C");
    auto* s = m.point(0, 0, 2);
    auto* sphere = m.add(ET_SPHERE, {c, s});
    auto* p0 = m.point(-3, -3, 1);
    auto* p1 = m.point(3, -3, 1);
    auto* p2 = m.point(-3, 3, 1);
    auto* plane = m.add(ET_PLANE_3_POINTS, {p0, p1, p2});
    // The plane z = 1 cuts the sphere of radius 2 in a circle about (0, 0, 1) with radius root 3,
    // about 1.732.
    m.add(ET_PLANE_SPHERE_INTERSECTION_CIRCLE, {plane, sphere});
    m.number(ET_SPHERE_VOLUME, {sphere}, 10, 10);
    m.finish(doc);
}

inline void loci(Construction& doc) {
    Maker m;
    auto* t = m.parameter(0, 0, 360, 10, 10);
    t->name = "t = ";
    const auto [o, axis] = m.zAxis();
    auto* q = m.point(2, 0, 1, "Q");
    // Q is 2 from the axis at height 1, so its locus runs along a circle of that radius, and the
    // segment from O to it sweeps part of a cone. Both loci take the moving element first and then
    // the parameter that drives it.
    auto* turned = m.add(ET_POINT_ROTATION, {q, axis, t});
    m.add(ET_LOCUS_OF_POINT, {turned, t});
    auto* spoke = m.add(ET_SEGMENT, {o, turned});
    m.add(ET_LOCUS_OF_SEGMENT, {spoke, t});

    // A point over a square, mirrored through K: the surface is the square's image.
    auto* a = m.point(-1, -1, -2);
    auto* b = m.point(1, -1, -2);
    auto* c = m.point(1, 1, -2);
    auto* d = m.point(-1, 1, -2);
    auto* square = m.add(ET_POLYGON, {a, b, c, d});
    auto* driver = m.pointOn(square, 0.5, 0.5);
    auto* k = m.point(0, 0, -3, "K");
    auto* image = m.add(ET_POINT_CENTRAL_SYMMETRY, {driver, k});
    // The driver is the point on the square, not a parameter. Mirroring in K sends (x, y, -2) to
    // (-x, -y, -4), so the surface lies in the plane z = -4.
    m.add(ET_LOCUS_OF_POINT_ON_SURFACE, {image, driver});
    m.finish(doc);
}

inline void rotationByParameter(Construction& doc) {
    Maker m;
    auto* angle = m.parameter(30, 0, 360, 10, 10);
    angle->name = "angle = ";
    const auto [o, axis] = m.zAxis();
    auto* a = m.point(1, 0, 0, "A");
    auto* b = m.point(2, 1, 0.5, "B");
    auto* ab = m.add(ET_SEGMENT, {a, b});
    m.add(ET_SEGMENT_ROTATION, {ab, axis, angle});
    // Uses the same axis and angle as the segment's rotation, so the turned B coincides with an
    // end of the turned segment whatever the parameter is.
    m.add(ET_POINT_ROTATION, {b, axis, angle});
    m.add(ET_VECTOR, {o, a});
    m.add(ET_RAY, {o, b});
    m.finish(doc);
}

inline void calculatedNumber(Construction& doc) {
    Maker m;
    auto* a = m.point(1, 2, 0, "A");
    auto* b = m.point(4, 6, 0, "B");
    m.add(ET_SEGMENT, {a, b});
    // The points differ by (3, 4, 0), so the distance is 5 and the calculated number below becomes
    // 5*2+1 = 11.
    auto* d = m.number<MeasurementElement>(ET_DISTANCE_POINT_POINT, {a, b}, 10, 10);
    d->name = "AB = ";
    auto* calc = m.number<CalculatedNumberElement>(ET_CALCULATED_NUMBER, {d}, 10, 30);
    CompiledExpression compiled;
    // The codes and slots are compiled from the same text that is stored as the expression; change
    // both literals together or the shown formula and the computed value disagree.
    compileExpression("a*2+1", "A", compiled);
    calc->codes = compiled.codes;
    calc->slots = compiled.slots;
    calc->expression = "a*2+1";
    calc->name = "2AB+1 = ";
    m.compound(makeCoordinates(a, styleOf(EK_COORDINATES), FontRecord{}, 2, 10, 50));
    auto* text = m.add<TextElement>(ET_TEXT, {});
    text->labelRect = {300, 20, 300, 20};
    // The content is RTF, with every backslash doubled for the C++ literal; fs20 counts half
    // points, so the text is 10 point.
    text->content = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Twice AB plus one\\par}";
    m.finish(doc);
}

inline const std::vector<Example>& all() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<Example> list{
        {"cube.k3d", cube},
        {"polyhedra.k3d", polyhedra},
        {"hexagon_area.k3d", hexagonArea},
        {"circle_three_points.k3d", circleThroughThreePoints},
        {"sphere_cut_by_plane.k3d", sphereCutByPlane},
        {"loci.k3d", loci},
        {"rotation_by_parameter.k3d", rotationByParameter},
        {"calculated_number.k3d", calculatedNumber},
    };
    return list;
}

// ---- computed geometry, flattened ----------------------------------------------------------

// One named quantity of one element; flags count as 0 or 1.
struct GeometryItem {
    // The element's place in the list, counted from 0.
    int index;
    std::string key;
    std::vector<double> numbers;

    friend bool operator==(const GeometryItem& a, const GeometryItem& b) {
        if (a.index != b.index || a.key != b.key || a.numbers.size() != b.numbers.size())
            return false;
        // Numbers are compared without tolerance. NaN counts as equal to NaN, since otherwise
        // geometry holding one would differ even from itself. The sizes were compared above, so
        // the index is valid in both vectors.
        for (std::size_t i = 0; i < a.numbers.size(); ++i) {
            const double x = a.numbers[i], y = b.numbers[i];
            if (!(x == y || (std::isnan(x) && std::isnan(y))))
                return false;
        }
        return true;
    }
};

inline std::vector<GeometryItem> geometryOf(const ElementList& list) {
    std::vector<GeometryItem> items;
    int i = 0;
    for (const Element* e = list.head(); e; e = e->next(), ++i) {
        auto put = [&](const char* key, std::vector<double> v) {
            items.push_back({i, key, std::move(v)});
        };
        auto p3 = [](Vec3 p) { return std::vector<double>{p.x, p.y, p.z}; };
        auto cat = [](std::initializer_list<Vec3> ps) {
            std::vector<double> v;
            for (Vec3 p : ps)
                v.insert(v.end(), {p.x, p.y, p.z});
            return v;
        };
        // Written for every element before the switch, so a type without geometry of its own still
        // leaves an item, and an element lost from a list shows up as a difference.
        put("defined", {static_cast<double>(e->defined != 0)});
        // The class picks the cast, and the casts are unchecked, so elementClassOf has to agree
        // with the class createElement gives the type.
        switch (elementClassOf(e->type)) {
        case ElementClass::Point:
        case ElementClass::IntersectionPoint:
        case ElementClass::PointOnElement:
            put("position", p3(static_cast<const PointElement*>(e)->position));
            break;
        case ElementClass::Straight: {
            const auto* s = static_cast<const StraightElement*>(e);
            put("first", p3(s->first));
            put("second", p3(s->second));
            break;
        }
        case ElementClass::Circle: {
            const auto* c = static_cast<const CircleElement*>(e);
            put("centre", p3(c->centre));
            put("radius", {c->radius});
            put("startPoint", p3(c->startPoint));
            put("axis", cat({c->axis.start, c->axis.end}));
            break;
        }
        case ElementClass::Arc: {
            const auto* a = static_cast<const ArcElement*>(e);
            put("first", p3(a->first));
            put("through", p3(a->through));
            put("last", p3(a->last));
            put("centre", p3(a->centre));
            put("radius", {a->radius});
            put("sweep", {a->sweep});
            put("axis", cat({a->axis.start, a->axis.end}));
            break;
        }
        case ElementClass::Plane: {
            const PlanePoints& p = static_cast<const PlaneElement*>(e)->planePoints;
            put("planePoints", cat({p.p0, p.p1, p.p2}));
            break;
        }
        case ElementClass::Polygon: {
            const auto* p = static_cast<const PolygonElement*>(e);
            std::vector<double> v;
            for (Vec3 q : p->vertices)
                v.insert(v.end(), {q.x, q.y, q.z});
            // The number of corners shows in the length of the vector, so polygons with different
            // corner counts compare unequal.
            put("vertices", v);
            put("planePoints", cat({p->planePoints.p0, p->planePoints.p1, p->planePoints.p2}));
            break;
        }
        case ElementClass::Sphere: {
            const auto* s = static_cast<const SphereElement*>(e);
            put("centre", p3(s->centre));
            put("surfacePoint", p3(s->surfacePoint));
            put("radius", {s->radius});
            break;
        }
        case ElementClass::Number:
        case ElementClass::Measurement:
        case ElementClass::Parameter:
        case ElementClass::CalculatedNumber: {
            // The four classes share this base, which holds the result. A parameter's range and a
            // calculated number's expression are not part of the view.
            const auto* n = static_cast<const NumberElement*>(e);
            put("value", {n->value});
            put("valueValid", {static_cast<double>(n->valueValid != 0)});
            break;
        }
        case ElementClass::Locus: {
            std::vector<double> v;
            // Eight numbers for each sample: the parameter, the flag and two points. Samples where
            // the moving element is undefined are kept, so positions in the vector stay aligned.
            for (const LocusSample& s : static_cast<const LocusElement*>(e)->samples)
                v.insert(v.end(), {s.parameter, static_cast<double>(s.defined != 0), s.first.x,
                                   s.first.y, s.first.z, s.second.x, s.second.y, s.second.z});
            put("samples", v);
            break;
        }
        case ElementClass::SurfaceLocus: {
            std::vector<double> v;
            // Four numbers for each cell, in grid order; undefined cells are kept with flag 0.
            for (const SurfaceCell& c : static_cast<const SurfaceLocusElement*>(e)->grid)
                v.insert(v.end(), {c.position.x, c.position.y, c.position.z,
                                   static_cast<double>(c.defined != 0)});
            put("grid", v);
            break;
        }
        default: break;
        }
    }
    return items;
}

} // namespace kaln::examples
