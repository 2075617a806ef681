#include "scene/window_anchors.h"

#include <cmath>

#include "model/element_list.h"
#include "model/elements/texts.h"

namespace kaln {

namespace {

int32_t scaled(int32_t v, double scale) {
    return static_cast<int32_t>(std::lround(v * scale));
}

} // namespace

ScaledWindowAnchors::ScaledWindowAnchors(ElementList& list, double scale) {
    if (scale == 1.0 || !(scale > 0.0))
        return;
    for (Element* e = list.head(); e; e = e->next()) {
        LabelRect* r = nullptr;
        bool sizedByFont = false;
        if (e->kind == EK_NUMBER) {
            r = &static_cast<NumberElement*>(e)->labelRect;
        } else if (e->kind == EK_COORDINATES) {
            r = &static_cast<CoordinatesElement*>(e)->labelRect;
        } else if (e->kind == EK_TEXT) {
            r = &static_cast<TextElement*>(e)->labelRect;
            sizedByFont = true;
        }
        if (!r)
            continue;
        saved_.push_back({r, *r});
        if (!sizedByFont) {
            *r = {scaled(r->left, scale), scaled(r->top, scale), scaled(r->right, scale),
                  scaled(r->bottom, scale)};
            continue;
        }
        // A text's box grows with the resolution it is drawn at and stands on its bottom
        // edge: the rectangle keeps its size and moves its left and bottom edges.
        const LabelRect was = *r;
        r->left = scaled(was.left, scale);
        r->right = r->left + (was.right - was.left);
        r->bottom = scaled(was.bottom, scale);
        r->top = r->bottom - (was.bottom - was.top);
    }
}

ScaledWindowAnchors::~ScaledWindowAnchors() {
    for (const Saved& s : saved_)
        *s.rect = s.was;
}

} // namespace kaln
