/*
 * Turns a list of scene elements into calls on the drawing primitives and the text drawer of the
 * draw context. drawElementList walks the list twice, surface-like elements last, settles the
 * colour of what is shown and hands it to drawElement, which dispatches on the element's kind.
 * Drawing also writes to the elements: labels take the rectangle of the text just drawn, planes
 * their corners, and compounds pass on their selected flag. anchoredRect reads those rectangles
 * back, so they are as recent as the last draw. The static casts rely on kind and type matching
 * the element's real class.
 */
#include "view/element_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "expr/number_format.h"
#include "geometry/vector_math.h"
#include "model/elements/arcs.h"
#include "model/elements/circles.h"
#include "model/elements/loci.h"
#include "model/elements/planes.h"
#include "model/elements/points.h"
#include "model/elements/polygons.h"
#include "model/elements/spheres.h"
#include "model/elements/straight.h"
#include "model/elements/texts.h"
#include "scene/drawn_geometry.h"
#include "scene/projection.h"

namespace kaln {

namespace {

// A window-anchored label at its rectangle's top-left corner, which then takes the drawn
// text's extent. The rectangle is kept in pixels of a screen of one device pixel per pixel:
// the frame puts the text as many times as far from the window's corner as it enlarges it,
// so that labels keep their places and their gaps on any screen.
TextSize drawLabelText(std::string_view text, LabelRect& r, const FontRecord& font, uint32_t colour,
                       double depth, ElementDrawContext& c) {
    // The stored position is multiplied by the ratio to reach device pixels and the drawn extent
    // divided by it to come back. At a ratio of 1.5, left 100 is drawn at 150, and a text 100
    // device pixels wide is stored as 67.
    const double ratio = c.text.pixelRatio();
    const TextSize drawn =
        c.text.drawScreenText(text, static_cast<int>(std::lround(r.left * ratio)),
                              static_cast<int>(std::lround(r.top * ratio)), font, colour, depth);
    // Rounding up keeps the stored rectangle from ending short of the text.
    const TextSize size{static_cast<int>(std::ceil(drawn.width / ratio)),
                        static_cast<int>(std::ceil(drawn.height / ratio))};
    r.right = r.left + size.width;
    r.bottom = r.top + size.height;
    return size;
}

void drawNumber(NumberElement& number, uint32_t colour, ElementDrawContext& c) {
    const std::string text = numberLabelText(number, c.invalidValueText);
    drawLabelText(text, number.labelRect, number.font, colour, OVERLAY_DEPTH_NUMBER, c);
}

// Besides its own rectangle, the display sets those of its x, y and z numbers, so these follow it
// at each draw.
void drawCoordinates(CoordinatesElement& display, uint32_t colour, ElementDrawContext& c) {
    const std::string text = coordinatesLabelText(display, c.invalidValueText);
    LabelRect& r = display.labelRect;
    const TextSize size =
        drawLabelText(text, r, display.font, colour, OVERLAY_DEPTH_COORDINATES, c);

    // The part after the name falls into thirds that pick the x, y and z numbers.
    const std::string name = shownName(display);
    // The measured width is in device pixels, so it is divided by the ratio to match the size
    // returned by drawLabelText.
    const int nameWidth =
        name.empty() ? 0
                     : static_cast<int>(std::lround(c.text.measure(name, display.font).width /
                                                    c.text.pixelRatio()));
    // Integer division can leave up to two pixels at the right that belong to no number: a width
    // of 100 with a name of 20 gives thirds of 26, which start at 20, 46 and 72 and end at 98.
    const int third = (size.width - nameWidth) / 3;
    int left = r.left + nameWidth;
    for (NumberElement* n : coordinateNumbers(display)) {
        // The first missing number ends the loop, and any after it keep their earlier rectangles.
        if (!n)
            break;
        n->labelRect = {left, r.top, left + third, r.bottom};
        left += third;
    }
}

// A surface locus carries its own grid; the other loci are drawn according to the kind of their
// first parent, the element being traced.
void drawLocus(Element& e, uint32_t colour, ElementDrawContext& c) {
    DrawPrimitives& p = c.primitives;
    if (e.type == ET_LOCUS_OF_POINT_ON_SURFACE) {
        auto& surface = static_cast<SurfaceLocusElement&>(e);
        p.drawSurfaceGrid(surface.rowCount, surface.columnCount, surface.grid, colour);
        return;
    }
    // The type is checked before the cast to LocusElement, so a locus of another type draws
    // nothing.
    if (e.type != ET_LOCUS_OF_POINT && e.type != ET_LOCUS_OF_SEGMENT &&
        e.type != ET_LOCUS_OF_CIRCLE)
        return;
    const auto& locus = static_cast<const LocusElement&>(e);
    const Element* traced = e.parent(0);
    if (!traced)
        return;
    const std::span<const LocusSample> samples = drawnLocusSamples(locus);
    switch (traced->kind) {
    case EK_POINT: p.drawTrace(samples, colour, e.size, e.shape, c.projection); break;
    case EK_VECTOR:
    case EK_SEGMENT: p.drawSweptSegments(samples, colour); break;
    case EK_CIRCLE: p.drawSweptCircles(locus.rings, samples, colour); break;
    default: break;
    }
}

// A compound owner shows its selection through its sub-elements.
void copySelectionToSubElements(Element& owner) {
    // The sub-elements are taken to follow their owner directly in the list; the walk also stops
    // at the list's end if fewer are there than counted.
    Element* e = owner.next();
    for (int k = subElementCount(owner); k > 0 && e; --k, e = e->next())
        e->selected = owner.selected;
}

// These are the kinds for which drawElement copies the selection instead of drawing; a new
// compound kind has to be added in both places.
bool isCompoundOwner(int kind) {
    return kind == EK_REGULAR_POLYGON || kind == EK_POLYHEDRON;
}

} // namespace

// A coordinate number that belongs to a display answers with the whole display's rectangle, not
// its own third. Kinds without a window rectangle give nullopt.
std::optional<LabelRect> anchoredRect(const Element& e) {
    switch (e.kind) {
    case EK_NUMBER:
        if (e.type == ET_COORDINATE_X || e.type == ET_COORDINATE_Y || e.type == ET_COORDINATE_Z)
            if (const Element* display = e.parents.empty() ? nullptr : e.parent(0);
                display && display->kind == EK_COORDINATES)
                return static_cast<const CoordinatesElement*>(display)->labelRect;
        return static_cast<const NumberElement&>(e).labelRect;
    case EK_COORDINATES: return static_cast<const CoordinatesElement&>(e).labelRect;
    case EK_TEXT: return static_cast<const TextElement&>(e).labelRect;
    default: return std::nullopt;
    }
}

void drawElement(Element& e, uint32_t colour, ElementDrawContext& c) {
    DrawPrimitives& p = c.primitives;
    switch (e.kind) {
    case EK_POINT:
        p.drawPoint(static_cast<const PointElement&>(e).position, colour, e.size, e.shape);
        break;
    case EK_VECTOR: {
        const auto& s = static_cast<const StraightElement&>(e);
        // The axes length matters for axis arrows, those of size index −1; a vector passes a
        // neutral 1.0.
        p.drawArrow(s.first, s.second, colour, e.size, e.shape, c.projection, 1.0);
        break;
    }
    case EK_SEGMENT: {
        const auto& s = static_cast<const StraightElement&>(e);
        p.drawSegment(s.first, s.second, colour, e.size, e.shape, c.projection);
        break;
    }
    case EK_LINE: {
        const auto& s = static_cast<const StraightElement&>(e);
        // A line is drawn as a long finite segment, both ends being placed from the first point
        // with opposite signs; a ray keeps the first point as its start.
        p.drawSegment(pointAlong(s.first, s.second, -LINE_HALF_LENGTH),
                      pointAlong(s.first, s.second, LINE_HALF_LENGTH), colour, e.size, e.shape,
                      c.projection);
        break;
    }
    case EK_RAY: {
        const auto& s = static_cast<const StraightElement&>(e);
        p.drawSegment(s.first, pointAlong(s.first, s.second, LINE_HALF_LENGTH), colour, e.size,
                      e.shape, c.projection);
        break;
    }
    case EK_CIRCLE: {
        const auto& circle = static_cast<const CircleElement&>(e);
        p.drawCircle(circle.centre, circle.radius,
                     unitVector(circle.axis.end - circle.axis.start).end, colour, e.size, e.shape);
        break;
    }
    case EK_ARC: {
        const auto& arc = static_cast<const ArcElement&>(e);
        p.drawArc(arc.startPoint, arc.axis.start, arc.axis.end, arc.sweep, colour, e.size, e.shape,
                  c.projection);
        break;
    }
    case EK_PLANE: {
        auto& plane = static_cast<PlaneElement&>(e);
        // The corners are recomputed at each draw and kept in the element.
        plane.corners = planeSquareCorners(plane);
        p.drawPlaneSquare(plane.corners, colour);
        break;
    }
    case EK_POLYGON: {
        const auto& polygon = static_cast<const PolygonElement&>(e);
        const PlanePoints& pp = polygon.planePoints;
        // A negative count must become 0 before the cast: −1 as size_t would be huge, and min
        // would then pick all the stored vertices. A count of 5 with 4 stored gives 4.
        const std::size_t n = std::min(polygon.vertices.size(),
                                       static_cast<std::size_t>(std::max(polygon.vertexCount, 0)));
        p.drawPolygon(std::span<const Vec3>(polygon.vertices.data(), n),
                      planeUnitNormal(pp.p0, pp.p1, pp.p2).end, colour);
        break;
    }
    case EK_REGULAR_POLYGON:
    case EK_POLYHEDRON: copySelectionToSubElements(e); break;
    case EK_SPHERE: {
        const auto& sphere = static_cast<const SphereElement&>(e);
        p.drawSphere(sphere.centre, sphere.radius, colour);
        break;
    }
    case EK_LOCUS_CURVE:
    case EK_LOCUS_SURFACE: drawLocus(e, colour, c); break;
    case EK_NUMBER: drawNumber(static_cast<NumberElement&>(e), colour, c); break;
    case EK_COORDINATES: drawCoordinates(static_cast<CoordinatesElement&>(e), colour, c); break;
    case EK_TEXT: {
        auto& text = static_cast<TextElement&>(e);
        c.text.drawRichText(colour, text.labelRect, text.composedPixelsPerInch, text.content,
                            c.screenPixelsPerInch);
        break;
    }
    default: break;
    }
}

// The name is dereferenced unchecked, so callers test hasName first. No label is drawn when
// nameLabelPoint finds no place for it.
void drawElementLabel(const Element& e, const ListDrawStyle& style, ElementDrawContext& c) {
    Vec3 point;
    if (!nameLabelPoint(e, c.transform, point))
        return;
    c.text.drawSpaceText(*e.name, point, style.labelFont, style.labelColour, style.glyphLabels);
}

// Surfaces come second so that transparent ones blend over the points and lines already drawn.
// Within a pass the list order holds.
void drawElementList(ElementList& list, const ListDrawStyle& style, ElementDrawContext& c) {
    auto shown = [&style](const Element& e) { return elementShown(e, style.showHidden); };
    for (int pass = 0; pass < 2; ++pass) {
        const bool surfaces = pass == 1;
        for (Element* e = list.head(); e; e = nextSkipping(e, {.compounds = true})) {
            if (isSurfaceLike(e->kind) != surfaces) {
                // The vertices of a compound are drawn in the first pass: they take its
                // selection now rather than a frame late.
                if (!surfaces && isCompoundOwner(e->kind) && shown(*e))
                    copySelectionToSubElements(*e);
                continue;
            }
            if (!shown(*e))
                continue;
            // The colour depends on the selected flag, so an owner must have passed its selection
            // on before its sub-elements get here.
            const uint32_t colour = drawnColour(*e, style.hiddenColour, style.selectionColour);
            drawElement(*e, colour, c);
            if (e->showLabel && hasName(*e))
                drawElementLabel(*e, style, c);
        }
    }
}

} // namespace kaln
