#pragma once

#include <string_view>
#include <type_traits>

#include "document/field_description.h"
#include "model/catalogue.h"
#include "model/elements/arcs.h"
#include "model/elements/circles.h"
#include "model/elements/loci.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/points.h"
#include "model/elements/polygons.h"
#include "model/elements/polyhedra.h"
#include "model/elements/regular_polygons.h"
#include "model/elements/spheres.h"
#include "model/elements/straight.h"
#include "model/elements/texts.h"

// The fields of each element class, described once: the file reader and writer
// (model/construction_file.cpp) and the JSON dump (kaln3d --dump) walk the same description.
//
// A description is a function template over an `Io` that offers, for each file width,
//   i32 u32 u8 f32 f64 vec3 faceName text name i32s f64s planePoints rect   (name, field)
// in file order, where the name is what the dump calls the field, or fileOnly(...) for a field
// the dump leaves out; and for what the dump shows beyond the file (data recomputed after
// reading)
//   shown(name, value)              one value
//   shownEach(name, items, fields)  a list with an object per item, fields(io, item) naming its
//                                   values
// which the file's Io skip. `Io::reading` tells the reader, which also checks what it read.

namespace kaln {

// Gives `T&` or `const T&` to match the constness of the element handed in.
template <class T, class E> auto& as(E& e) {
    if constexpr (std::is_const_v<E>)
        return static_cast<const T&>(e);
    else
        return static_cast<T&>(e);
}

namespace element_fields {

// The file keeps a number's window position, the left and top of its label; the dump shows
// the whole label after the number's own fields.
template <class Io, class E> void numberFields(Io& io, E& n) {
    io.i32(fileOnly("left"), n.labelRect.left);
    io.i32(fileOnly("top"), n.labelRect.top);
    fontFields(io, n.font, n.colour);
    io.f64("value", n.value);
    io.shown("valueValid", n.valueValid != 0);
    io.i32("decimals", n.decimals);
    io.shown("labelRect", n.labelRect);
}

template <class Io, class E> void polygonFields(Io& io, E& p) {
    int32_t n = p.vertexCount;
    io.i32("vertexCount", n);
    if constexpr (Io::reading) {
        if (!io.ok())
            return;
        if (p.type == ET_POLYGON) {
            // Its vertices are its parents, already allocated by that count.
            io.require(n == p.vertexCount);
        } else {
            // An image has one vertex per vertex of its source.
            const auto& source = static_cast<const PolygonElement&>(io.parentRead(p, 0));
            io.require(n == source.vertexCount);
            if (io.ok())
                p.setVertexCount(n);
        }
    }
    io.shown("vertices", p.vertices);
    io.shown("planePoints", p.planePoints);
}

template <class Io, class E> void polyhedronFields(Io& io, E& p) {
    // Three 8-byte items from overlapping places of the three counts: the later items
    // overwrite the overlapping halves.
    int32_t vertices = p.generatedVertexCount, faces = p.faceCount, perFace = p.verticesPerFace;
    io.i32("generatedVertexCount", vertices);
    io.i32("faceCount", faces);
    io.i32(fileOnly("faceCount"), faces);
    io.i32("verticesPerFace", perFace);
    io.i32(fileOnly("verticesPerFace"), perFace);
    io.i32(fileOnly("spare"), p.spare);
    if constexpr (Io::reading) {
        // The counts are the solid's own; its sub-elements follow by them.
        io.require(vertices == p.generatedVertexCount && faces == p.faceCount &&
                   perFace == p.verticesPerFace);
    }
}

template <class Io, class E> void locusFields(Io& io, E& l) {
    int32_t n = l.sampleCount;
    io.i32("sampleCount", n);
    if constexpr (Io::reading)
        io.require(n == locusSampleCount(l.type)); // the buffers are allocated by that count
    io.shownEach("samples", l.samples, [](auto& out, const LocusSample& s) {
        out.shown("parameter", s.parameter);
        out.shown("defined", s.defined != 0);
        out.shown("first", s.first);
        out.shown("second", s.second);
    });
}

template <class Io, class E> void surfaceLocusFields(Io& io, E& l) {
    int32_t rows = l.rowCount, columns = l.columnCount;
    io.i32("rowCount", rows);
    io.i32("columnCount", columns);
    if constexpr (Io::reading)
        io.require(rows == SURFACE_LOCUS_SIZE && columns == SURFACE_LOCUS_SIZE);
    io.shown("grid", l.grid);
}

} // namespace element_fields

// The class body of an element: what follows the common part of its record.
template <class Io, class E> void classFields(Io& io, E& e) {
    using namespace element_fields;
    switch (elementClassOf(e.type)) {
    case ElementClass::None: return;
    case ElementClass::Point: io.vec3("position", as<PointElement>(e).position); return;
    case ElementClass::IntersectionPoint: {
        auto& p = as<IntersectionPointElement>(e);
        io.vec3("position", p.position);
        io.i32("solutionIndex", p.solutionIndex);
        return;
    }
    case ElementClass::PointOnElement: {
        auto& p = as<PointOnElement>(e);
        io.vec3("position", p.position);
        io.f64("parameterU", p.parameterU);
        io.f64("parameterV", p.parameterV);
        return;
    }
    case ElementClass::Straight: {
        auto& s = as<StraightElement>(e);
        io.vec3("first", s.first);
        io.vec3("second", s.second);
        return;
    }
    // Circles, arcs and spheres store nothing: they are rebuilt from their parents.
    case ElementClass::Circle: {
        auto& c = as<CircleElement>(e);
        io.shown("centre", c.centre);
        io.shown("radius", c.radius);
        io.shown("startPoint", c.startPoint);
        io.shown("axis", c.axis);
        return;
    }
    case ElementClass::Arc: {
        auto& a = as<ArcElement>(e);
        io.shown("first", a.first);
        io.shown("through", a.through);
        io.shown("last", a.last);
        io.shown("centre", a.centre);
        io.shown("radius", a.radius);
        io.shown("sweep", a.sweep);
        io.shown("axis", a.axis);
        return;
    }
    case ElementClass::Sphere: {
        auto& s = as<SphereElement>(e);
        io.shown("centre", s.centre);
        io.shown("surfacePoint", s.surfacePoint);
        io.shown("radius", s.radius);
        return;
    }
    case ElementClass::Plane:
        io.planePoints("planePoints", as<PlaneElement>(e).planePoints);
        return;
    case ElementClass::Polygon: polygonFields(io, as<PolygonElement>(e)); return;
    case ElementClass::RegularPolygon: {
        auto& r = as<RegularPolygonElement>(e);
        io.i32("sideCount", r.sideCount);
        io.i32(fileOnly("spare"), r.spare);
        return;
    }
    case ElementClass::Polyhedron: polyhedronFields(io, as<PolyhedronElement>(e)); return;
    case ElementClass::Locus: locusFields(io, as<LocusElement>(e)); return;
    case ElementClass::SurfaceLocus: surfaceLocusFields(io, as<SurfaceLocusElement>(e)); return;
    case ElementClass::Number:
    case ElementClass::Measurement: numberFields(io, as<NumberElement>(e)); return;
    case ElementClass::Parameter: {
        auto& p = as<ParameterElement>(e);
        numberFields(io, p);
        io.f64("min", p.min);
        io.f64("max", p.max);
        return;
    }
    case ElementClass::CalculatedNumber: {
        auto& c = as<CalculatedNumberElement>(e);
        numberFields(io, c);
        io.i32s(fileOnly("codes"), c.codes);
        io.f64s(fileOnly("slots"), c.slots);
        io.text("expression", c.expression);
        return;
    }
    case ElementClass::Coordinates: {
        auto& c = as<CoordinatesElement>(e);
        io.i32(fileOnly("left"), c.labelRect.left);
        io.i32(fileOnly("top"), c.labelRect.top);
        fontFields(io, c.font, c.colour);
        io.shown("labelRect", c.labelRect);
        return;
    }
    case ElementClass::Text: {
        auto& t = as<TextElement>(e);
        io.i32(fileOnly("composedPixelsPerInch"), t.composedPixelsPerInch);
        io.rect("labelRect", t.labelRect);
        io.text("content", t.content);
        return;
    }
    }
}

} // namespace kaln
