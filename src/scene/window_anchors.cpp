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
            // A text's box is scaled by the resolution it is drawn at: only its corner moves.
            r = &static_cast<TextElement*>(e)->labelRect;
            sizedByFont = true;
        }
        if (!r)
            continue;
        saved_.push_back({r, *r});
        const int32_t width = r->right - r->left;
        const int32_t height = r->bottom - r->top;
        r->left = scaled(r->left, scale);
        r->top = scaled(r->top, scale);
        r->right = sizedByFont ? r->left + width : scaled(r->right, scale);
        r->bottom = sizedByFont ? r->top + height : scaled(r->bottom, scale);
    }
}

ScaledWindowAnchors::~ScaledWindowAnchors() {
    for (const Saved& s : saved_)
        *s.rect = s.was;
}

} // namespace kaln
