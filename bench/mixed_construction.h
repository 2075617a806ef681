#pragma once

// Realistic constructions for benchmarks: blocks of free points with the midpoints, lines,
// segments, intersections, circles, planes, polygons, spheres, images, measurements and
// calculated numbers a class would build on them, each block leaning on the one before.

#include <cstdint>
#include <initializer_list>

#include "expr/expression.h"
#include "model/element_list.h"
#include "model/elements/compounds.h"
#include "model/elements/loci.h"
#include "model/elements/numbers.h"
#include "model/elements/points.h"

namespace kaln::bench {

class MixedConstruction {
  public:
    ElementList list;

    explicit MixedConstruction(int targetCount) {
        list.reserve(targetCount + 64);
        Element* o = point(0, 0, 0);
        Element* z = point(0, 0, 1);
        zAxis_ = add(ET_LINE, {o, z});
        angle_ = add(ET_PARAMETER, {});
        static_cast<ParameterElement*>(angle_)->value = 30;
        int block = 0;
        while (list.size() < targetCount)
            addBlock(block++);
        list.recompute(Degrees);
    }

    // Appends a free point, or an element on the given parents; a benchmark adds its own
    // elements to the figure with these.
    Element* point(double x, double y, double zz) {
        auto* p = static_cast<PointElement*>(list.append(createElement(ET_FREE_POINT, 2, 0, 255)));
        p->position = {x, y, zz};
        return p;
    }

    Element* add(int32_t type, std::initializer_list<Element*> parents,
                 uint32_t colour = 0xFF0000) {
        auto e = createElement(type, 2, 0, colour, static_cast<int32_t>(parents.size()));
        int slot = 0;
        for (Element* p : parents)
            e->parents[static_cast<std::size_t>(slot++)] = p;
        return list.append(std::move(e));
    }

    // A point turned about the z axis by a parameter from 0 to 360 degrees, and its locus
    // of 500 points: the curve the render figures carry.
    void addPointLocus() {
        Element* o = point(0, 0, 0);
        Element* z = point(0, 0, 1);
        Element* p = point(2.5, 0.5, 0.5);
        Element* axis = add(ET_LINE, {o, z}, 0);
        auto* angle = static_cast<ParameterElement*>(add(ET_PARAMETER, {}, 0));
        angle->min = 0;
        angle->max = 360;
        Element* turned = add(ET_POINT_ROTATION, {p, axis, angle}, 0xFF);
        add(ET_LOCUS_OF_POINT, {turned, angle}, 0x00FF00);
    }

  private:
    double next() {
        // A small deterministic generator keeps the figures repeatable.
        seed_ = seed_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>((seed_ >> 33) % 2000) / 1000.0 - 1.0;
    }

    Element* intersection(int32_t type, Element* a, Element* b, int solution = 0) {
        Element* e = add(type, {a, b});
        static_cast<IntersectionPointElement*>(e)->solutionIndex = solution;
        return e;
    }

    void addBlock(int block) {
        const double h = block * 0.01;
        // Four points in one horizontal plane, so that their lines meet; the first is the
        // midpoint of the previous block's crossing and a free point placed to keep it there.
        Element* free = point(next(), next(), previous_ ? 2 * h - previousHeight_ : h);
        Element* p1 = previous_ ? add(ET_MIDPOINT, {previous_, free}) : free;
        Element* p2 = point(next() + 2, next(), h);
        Element* p3 = point(next(), next() + 2, h);
        Element* p4 = point(next() + 2, next() + 2, h);
        Element* q = point(next(), next(), h + 1.5);
        Element* m = add(ET_MIDPOINT, {p1, p2});
        Element* l1 = add(ET_LINE, {p1, p4});
        Element* l2 = add(ET_LINE, {p2, p3});
        Element* s = add(ET_SEGMENT, {p1, p3});
        Element* plane = add(ET_PLANE_3_POINTS, {p1, p2, q});
        Element* meet = intersection(ET_INTERSECTION_STRAIGHT_STRAIGHT, l1, l2);
        Element* up = add(ET_LINE, {m, q});
        Element* pierce = intersection(ET_INTERSECTION_STRAIGHT_FLAT, up,
                                       previousPlane_ ? previousPlane_ : plane);
        Element* c1 = add(ET_CIRCLE_3_POINTS, {p1, p2, p3});
        Element* c2 = add(ET_CIRCLE_3_POINTS, {p1, p2, p4});
        intersection(ET_INTERSECTION_ROUND_ROUND, c1, c2, 1);
        add(ET_POLYGON, {p1, p2, p4, p3});
        Element* sphere = add(ET_SPHERE, {m, q});
        intersection(ET_INTERSECTION_STRAIGHT_SPHERE, up, sphere);
        add(ET_POINT_ROTATION, {p4, zAxis_, angle_});
        add(ET_SEGMENT_PLANE_SYMMETRY, {s, plane});
        Element* length = add(ET_DISTANCE_POINT_POINT, {p1, p2});
        add(ET_ANGLE, {p1, m, q});
        add(calculatedNumber(length));
        if (block % 10 == 0) {
            Element* axis = add(ET_SEGMENT, {meet, pierce});
            for (auto& e : makePolyhedron(ET_CUBE, p2, axis, {2, 0, 0xFF}, {2, 0, 0xFF}))
                list.append(std::move(e));
        }
        previous_ = meet;
        previousHeight_ = h;
        previousPlane_ = plane;
    }

    Element* add(std::unique_ptr<Element> e) { return list.append(std::move(e)); }

    std::unique_ptr<Element> calculatedNumber(Element* a) {
        auto e = createElement(ET_CALCULATED_NUMBER, 0, 0, 0, 1);
        e->parents[0] = a;
        auto* calc = static_cast<CalculatedNumberElement*>(e.get());
        CompiledExpression compiled;
        compileExpression("a*2+sin(a)", "A", compiled);
        calc->expression = "a*2+sin(a)";
        calc->codes.assign(compiled.codes.begin(), compiled.codes.end());
        calc->slots = compiled.slots;
        return e;
    }

    uint64_t seed_ = 12345;
    Element* zAxis_ = nullptr;
    Element* angle_ = nullptr;
    Element* previous_ = nullptr;
    double previousHeight_ = 0.0;
    Element* previousPlane_ = nullptr;
};

} // namespace kaln::bench
