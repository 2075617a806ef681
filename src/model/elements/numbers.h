#pragma once

#include <string>
#include <vector>

#include "model/elements/element.h"
#include "model/font_record.h"

namespace kaln {

// A window-anchored rectangle in client pixels of a screen of one device pixel per pixel (a
// screen of two per pixel shows it twice as far from the corner and twice as large); right
// and bottom come from the drawn text.
struct LabelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool contains(int32_t x, int32_t y) const {
        return left <= x && x <= right && top <= y && y <= bottom;
    }
};

// Kind-15 numbers: the three coordinate numbers of a coordinates display, and the base of
// measurements, parameters and calculated numbers.
class NumberElement : public Element {
  public:
    NumberElement(int32_t type, int32_t parentCount) : Element(type, parentCount) {}
    std::unique_ptr<Element> clone() const override {
        return std::make_unique<NumberElement>(*this);
    }
    void compute(ElementList& list, AngleUnit unit) override;

    LabelRect labelRect;
    FontRecord font;
    double value = 0.0;
    int32_t valueValid = 0;
    int32_t decimals = 2;
    int32_t excludedFromPicking = 0;

    NumberElement(const NumberElement&) = default;
};

class MeasurementElement : public NumberElement {
  public:
    MeasurementElement(int32_t type, int32_t parentCount) : NumberElement(type, parentCount) {}
    std::unique_ptr<Element> clone() const override {
        return std::make_unique<MeasurementElement>(*this);
    }
    void compute(ElementList& list, AngleUnit unit) override;

    MeasurementElement(const MeasurementElement&) = default;
};

class ParameterElement : public NumberElement {
  public:
    ParameterElement(int32_t type, int32_t parentCount) : NumberElement(type, parentCount) {}
    std::unique_ptr<Element> clone() const override {
        return std::make_unique<ParameterElement>(*this);
    }
    void compute(ElementList& list, AngleUnit unit) override;

    double min = 0.0;
    double max = 0.0;

    ParameterElement(const ParameterElement&) = default;
};

// Its parents are the numbers its variable letters name: A is parent 0, B parent 1, ...
class CalculatedNumberElement : public NumberElement {
  public:
    CalculatedNumberElement(int32_t type, int32_t parentCount);
    std::unique_ptr<Element> clone() const override {
        return std::make_unique<CalculatedNumberElement>(*this);
    }
    void compute(ElementList& list, AngleUnit unit) override;

    std::string expression;     // as typed, without blanks, in lower case
    std::vector<int32_t> codes; // postfix token codes, including the terminating 0
    std::vector<double> slots;  // result, one per variable, one per constant

    CalculatedNumberElement(const CalculatedNumberElement&) = default;
};

// Shows a point's coordinates through the three numbers that follow it in the list.
class CoordinatesElement : public Element {
  public:
    CoordinatesElement(int32_t type, int32_t parentCount) : Element(type, parentCount) {}
    std::unique_ptr<Element> clone() const override {
        return std::make_unique<CoordinatesElement>(*this);
    }
    void compute(ElementList& list, AngleUnit unit) override;

    LabelRect labelRect;
    FontRecord font;

    CoordinatesElement(const CoordinatesElement&) = default;
};

} // namespace kaln
