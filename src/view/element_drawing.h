#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/element_list.h"
#include "model/elements/numbers.h"
#include "model/font_record.h"
#include "scene/camera.h"
#include "scene/scene_labels.h"
#include "view/draw_primitives.h"
#include "view/scene_text.h"

// What each element kind draws, its name label, and the walk over a construction's list:
// opaque kinds first, then the surfaces so that their transparency shows what lies behind.

namespace kaln {

// What the drawing of one frame needs besides the element.
struct ElementDrawContext {
    DrawPrimitives& primitives;
    SceneText& text;
    const SceneTransform& transform;
    int projection = 0;                // 0 central, 1 parallel: only switches the depth fog
    std::string_view invalidValueText; // shown in place of the value of an invalid number
    int screenPixelsPerInch = 96;      // rich texts are scaled to it
};

// How the list is drawn: which colours stand for hidden and selected elements, and how
// the name labels look.
struct ListDrawStyle {
    bool showHidden = false;
    uint32_t hiddenColour = 0;
    uint32_t selectionColour = 0;
    FontRecord labelFont;
    uint32_t labelColour = 0;
    bool glyphLabels = false; // letters only over the scene, no box of the background colour
};

// Draws one element in `colour`. Writes what drawing records in the element: the corners
// of a plane, the label rectangle of a number, coordinates display or text, the selection
// of the sub-elements of a regular polygon or polyhedron.
void drawElement(Element& element, uint32_t colour, ElementDrawContext& context);

// The name label of `element` at its anchor.
void drawElementLabel(const Element& element, const ListDrawStyle& style,
                      ElementDrawContext& context);

// Every defined element that is visible (or any, with the show-hidden switch), in list
// order: the non-surface kinds first, then the surfaces; each followed by its name label.
void drawElementList(ElementList& list, const ListDrawStyle& style, ElementDrawContext& context);

// The window rectangle a window-anchored element is drawn in: a number's, a coordinates
// display's (also for its three numbers, which share its line), a text's; none for other
// kinds.
std::optional<LabelRect> anchoredRect(const Element& element);

} // namespace kaln
