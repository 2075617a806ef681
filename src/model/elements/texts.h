#pragma once

#include <string>

#include "model/elements/element.h"
#include "model/elements/numbers.h"

namespace kaln {

// A rich-text box anchored to the window.
class TextElement : public Element {
  public:
    TextElement(int32_t type, int32_t parentCount) : Element(type, parentCount) {}
    std::unique_ptr<Element> clone() const override { return std::make_unique<TextElement>(*this); }
    void compute(ElementList& list, AngleUnit unit) override;

    // True when the window point lies inside the text's rectangle, edges included.
    bool hitTest(int32_t x, int32_t y) const { return labelRect.contains(x, y); }

    LabelRect labelRect;
    int32_t composedPixelsPerInch = 96;
    std::string content; // rich-text-format source

    TextElement(const TextElement&) = default;
};

} // namespace kaln
