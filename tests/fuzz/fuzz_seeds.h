#pragma once

// The fuzzer's starting corpus, shared by make_fuzz_seeds and the core tests that read every
// seed back from a file: for every type of the catalogue a small sound construction holding
// one element of it, its parents taken from a pool of one element of each kind, and one
// construction holding all of them.

#include <string>
#include <vector>

#include "document/construction_file.h"
#include "model/element_list.h"
#include "model/elements/compounds.h"
#include "model/elements/numbers.h"
#include "model/elements/points.h"
#include "model/elements/polygons.h"

namespace kaln::fuzz_seeds {

inline Element* add(ElementList& list, int32_t type, std::vector<Element*> parents) {
    auto e = createElement(type, 2, 0, 0xFF, static_cast<int32_t>(parents.size()));
    for (std::size_t i = 0; i < parents.size(); ++i)
        e->parents[i] = parents[i];
    return list.append(std::move(e));
}

inline Element* point(ElementList& list, double x, double y, double z) {
    Element* p = add(list, ET_FREE_POINT, {});
    static_cast<PointElement*>(p)->position = {x, y, z};
    return p;
}

inline void addAll(ElementList& list, NewElements made) {
    for (auto& e : made)
        list.append(std::move(e));
}

// One element of every kind, the compounds with their sub-elements.
inline ElementList pool() {
    ElementList l;
    Element* a = point(l, 1, 0, 0);
    Element* b = point(l, 0, 1, 0);
    Element* c = point(l, 0, 0, 1);
    Element* d = point(l, -1, -1, 0);
    Element* e = point(l, 1, -1, 0);
    Element* f = point(l, 1, 1, 0);
    Element* g = point(l, -1, 1, 0);
    Element* segment = add(l, ET_SEGMENT, {a, b});
    Element* line = add(l, ET_LINE, {c, a});
    add(l, ET_VECTOR, {b, c});
    add(l, ET_RAY, {a, d});
    add(l, ET_CIRCLE_3_POINTS, {a, b, c});
    add(l, ET_ARC_3_POINTS, {a, b, c});
    add(l, ET_PLANE_3_POINTS, {a, b, c});
    Element* square = add(l, ET_POLYGON, {d, e, f, g});
    add(l, ET_SPHERE, {c, a});
    auto* t = static_cast<ParameterElement*>(add(l, ET_PARAMETER, {}));
    t->min = 0;
    t->max = 90;
    auto* on = static_cast<PointOnElement*>(add(l, ET_POINT_ON_ELEMENT, {square}));
    on->parameterU = 0.5;
    on->parameterV = 0.5;
    auto* along = static_cast<PointOnElement*>(add(l, ET_POINT_ON_ELEMENT, {segment}));
    along->parameterU = 0.25;
    addAll(l, makeRegularPolygon(a, line, 5, {}, {}));
    addAll(l, makePolyhedron(ET_OCTAHEDRON, b, line, {}, {}));
    addAll(l, makeCoordinates(d, {}, FontRecord{}, 2, 10, 10));
    return l;
}

// The parents of a new element of `type`: for each slot the latest pool element of a kind
// the slot admits, other than the slots before it.
inline std::vector<Element*> parentsFor(ElementList& l, int32_t type, int32_t count) {
    std::vector<Element*> parents;
    for (int32_t s = 0; s < count; ++s) {
        const uint32_t kinds = admittedParentKinds(type, s);
        Element* chosen = nullptr;
        for (Element* e = l.head(); e; e = nextSkipping(e)) {
            if (!(kinds & (1u << e->kind)))
                continue;
            bool used = false;
            for (Element* p : parents)
                used = used || p == e;
            if (!used || !chosen)
                chosen = e;
        }
        if (!chosen)
            return {};
        parents.push_back(chosen);
    }
    return parents;
}

struct Seed {
    std::string name; // the file name without ".k3d"
    ElementList list; // recomputed
};

// Every seed: one per type that can stand on its own, then EVERY_TYPE.
inline std::vector<Seed> allSeeds() {
    std::vector<Seed> seeds;
    ElementList everything = pool();
    for (const CatalogueEntry& entry : typeCatalogue()) {
        const int32_t type = entry.type;
        if (isSubElementType(type) || type == ET_REGULAR_POLYGON || isPolyhedronType(type) ||
            type == ET_COORDINATES)
            continue; // the pool has them with their sub-elements
        ElementList l = pool();
        const int32_t count = entry.parentCount == VARIABLE_PARENTS ? 3 : entry.parentCount;
        std::vector<Element*> parents = parentsFor(l, type, count);
        if (static_cast<int32_t>(parents.size()) != count)
            continue;
        Element* made = add(l, type, parents);
        if (auto* image = dynamic_cast<PolygonElement*>(made); image && type != ET_POLYGON)
            image->setVertexCount(static_cast<const PolygonElement*>(parents[0])->vertexCount);
        l.recompute(Degrees);
        seeds.push_back({std::string(entry.codeName), std::move(l)});

        std::vector<Element*> again = parentsFor(everything, type, count);
        Element* more = add(everything, type, again);
        if (auto* image = dynamic_cast<PolygonElement*>(more); image && type != ET_POLYGON)
            image->setVertexCount(static_cast<const PolygonElement*>(again[0])->vertexCount);
    }
    everything.recompute(Degrees);
    seeds.push_back({"EVERY_TYPE", std::move(everything)});
    return seeds;
}

// What the program does with a file it has read, as the fuzz target checks it: saving it
// again and reading that back gives the same bytes, and it survives recomputing and copying
// for an undo step. Empty when all holds, else what failed.
inline std::string checkReadConstruction(ConstructionFileData& file) {
    const std::vector<uint8_t> saved = encodeConstruction(file.header, file.list);
    ConstructionFileData again;
    if (decodeConstruction(saved, again) != LOAD_READ)
        return "the reader refuses what the writer wrote";
    if (encodeConstruction(again.header, again.list) != saved)
        return "a second round trip changed the bytes";
    const auto unit = static_cast<AngleUnit>(file.header.angleUnit);
    file.list.recompute(unit);
    ElementList copy = ElementList::copyList(file.list);
    copy.recompute(unit);
    ConstructionFileData third;
    if (decodeConstruction(encodeConstruction(file.header, copy), third) != LOAD_READ)
        return "the reader refuses the recomputed copy";
    return {};
}

} // namespace kaln::fuzz_seeds
