#pragma once

// Tool tests build a construction one element per line, choose a tool and click: on an
// element (hovered as the hover rules would leave it), at a spot of empty space (the 3D cursor
// there), or at a scene point's pixel through the real hover search.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "document/construction.h"
#include "model/elements/planes.h"
#include "model/elements/points.h"
#include "scene/camera.h"
#include "scene/drawn_geometry.h"
#include "scene/projection.h"
#include "tools/construction_tools.h"

namespace kaln::test {

// Answers the tools' dialogs as told and remembers what was asked.
class ScriptedDialogs : public ToolDialogs {
  public:
    std::optional<int32_t> sideCount = 6;
    std::optional<int32_t> solid = ET_CUBE;
    int sideQuestions = 0;
    int solidQuestions = 0;
    std::vector<int32_t> errors;
    // "fixed", "properties", "text", "parameter", "calculator" with the element, in order.
    std::vector<std::pair<std::string, Element*>> opened;
    // The window whose element under edit is looked at while the properties dialog is open.
    const Interaction* window = nullptr;
    Element* underEditWhileOpen = nullptr;
    bool calculatorParameterMode = false;

    std::optional<int32_t> askSideCount() override {
        ++sideQuestions;
        return sideCount;
    }
    std::optional<int32_t> askSolid() override {
        ++solidQuestions;
        return solid;
    }
    void runFixedPointsDialog(Construction&, Element* point) override {
        opened.emplace_back("fixed", point);
    }
    void editProperties(Construction&, Element& element) override {
        underEditWhileOpen = window ? window->underEdit() : nullptr;
        opened.emplace_back("properties", &element);
    }
    void editText(Construction&, Element& text) override { opened.emplace_back("text", &text); }
    void editParameter(Construction&, Element& parameter) override {
        opened.emplace_back("parameter", &parameter);
    }
    void openCalculator(Construction&, bool parameterMode, Element* number) override {
        calculatorParameterMode = parameterMode;
        opened.emplace_back("calculator", number);
    }
    void pickNumber(Element& number) override { opened.emplace_back("pick", &number); }
    void newText(Construction&, int x, int y) override {
        opened.emplace_back("new text", nullptr);
        newTextAt = {x, y};
    }
    std::pair<int, int> newTextAt{-1, -1};
    void showError(int32_t textKey) override { errors.push_back(textKey); }
};

class RecordingFrame : public ToolFrame {
  public:
    std::vector<int32_t> pressed;
    std::vector<int32_t> released;
    int rotationStops = 0;
    int hoverLabelsHidden = 0;

    void pressToolButton(int32_t command) override { pressed.push_back(command); }
    void releaseToolButton(int32_t command) override { released.push_back(command); }
    void stopAutoRotation() override { ++rotationStops; }
    void hideHoverLabel() override { ++hoverLabelsHidden; }
};

// Defaults where every category is told apart by its colour (0x100 + kind).
inline ToolDefaults distinctDefaults() {
    ToolDefaults d = ToolDefaults::standard();
    for (int32_t k = 0; k < 18; ++k)
        d.appearance[static_cast<std::size_t>(k)].colour = 0x100u + static_cast<uint32_t>(k);
    d.appearance[EK_POINT].size = 3;
    d.appearance[EK_POINT].shape = 1;
    d.numberColour = 0x00ABCDEF;
    d.decimals = 4;
    d.numberFont.weight = 700;
    return d;
}
inline uint32_t colourOf(int32_t kind) {
    return 0x100u + static_cast<uint32_t>(kind);
}

struct Pixel {
    int x = 0;
    int y = 0;
};

class ToolFixture : public ::testing::Test {
  protected:
    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 600;
    static constexpr uint32_t TEST_COLOUR = 0x00123456;

    Construction doc;
    PickState state;
    ScriptedDialogs dialogs;
    RecordingFrame frame;
    ConstructionTools tools{state, dialogs, frame};
    // The document window's interaction: the hover and the 3D cursor the tools work with.
    Interaction interaction{tools};

    ToolFixture() {
        // Looking straight down on the plane z = 0 from above.
        setStandardView(doc.view, 32803);
        interaction.setDocument(&doc);
        interaction.setViewSize(WIDTH, HEIGHT, 1.0);
        tools.setDocument(&interaction, WIDTH, HEIGHT);
        dialogs.window = &interaction;
    }

    // What the hover search left under the mouse, null for nothing.
    Element* hovered() const { return interaction.hovered(); }
    CursorState& cursor() { return interaction.cursor(); }
    // The intersection point the hover offers, null when none.
    const Element* candidate() const {
        return interaction.hover() ? interaction.hover()->candidate.get() : nullptr;
    }

    ElementList& list() { return doc.currentList(); }
    Element* at(int i) { return list().at(i); }
    template <class T> T* at(int i) { return static_cast<T*>(list().at(i)); }
    std::size_t steps() const { return doc.history().count(); }

    std::vector<int32_t> types() {
        std::vector<int32_t> t;
        for (Element* e = list().head(); e; e = e->next())
            t.push_back(e->type);
        return t;
    }

    // ---- building ----------------------------------------------------------------------------

    PointElement* point(double x, double y, double z = 0.0, int32_t type = ET_FREE_POINT) {
        auto* p = static_cast<PointElement*>(add(type, {}));
        p->position = {x, y, z};
        return p;
    }

    template <class T = Element> T* add(int32_t type, std::initializer_list<Element*> parents) {
        std::unique_ptr<Element> e =
            createElement(type, 2, 0, TEST_COLOUR, static_cast<int32_t>(parents.size()));
        std::size_t slot = 0;
        for (Element* p : parents)
            e->parents[slot++] = p;
        return static_cast<T*>(list().append(std::move(e)));
    }

    // The origin o (list position 0), p = (1, 0, 0) beside it (position 2) and the axis from o
    // straight up (position 3, through the point at position 1): the picks of circles around
    // an axis, regular polygons and polyhedra.
    struct AxisAndPoint {
        PointElement* o;
        PointElement* p;
        Element* axis;
    };
    AxisAndPoint axisAndPoint() {
        PointElement* o = point(0, 0);
        PointElement* up = point(0, 0, 1);
        PointElement* p = point(1, 0);
        return {o, p, add(ET_LINE, {o, up})};
    }

    // Appends a compound (owner and sub-elements) and returns the owner.
    Element* addAll(NewElements made) {
        Element* owner = nullptr;
        for (auto& e : made) {
            Element* added = list().append(std::move(e));
            owner = owner ? owner : added;
        }
        return owner;
    }

    // Computes the construction as a frame would show it and makes it the first undo step.
    void ready() {
        recomputeAsDrawn();
        doc.recordStep(RECORD_INITIAL, false);
    }

    void recomputeAsDrawn() {
        list().recompute(doc.angleUnit);
        // Drawing leaves each plane's square in the element; picking reads it.
        for (Element* e = list().head(); e; e = e->next())
            if (e->kind == EK_PLANE) {
                auto* plane = static_cast<PlaneElement*>(e);
                plane->corners = planeSquareCorners(*plane);
            }
    }

    void use(ToolMode tool) { tools.setToolMode(tool, CHOOSE_TOOL); }

    // ---- the mouse ---------------------------------------------------------------------------

    Pixel pixel(Vec3 p) const {
        WindowPoint w;
        EXPECT_TRUE(projectPoint(tools.sceneTransform(), p, w));
        return {static_cast<int>(std::lround(w.x)), static_cast<int>(std::lround(HEIGHT - w.y))};
    }

    // A click with nothing under the mouse and the 3D cursor at `where`.
    void clickEmpty(Vec3 where, bool ctrl = false) {
        interaction.clearHover();
        cursor().cursorPoint = where;
        cursor().cursorPointValid = true;
        const Pixel p = pixel(where);
        tools.onLeftClick(p.x, p.y, ctrl);
    }

    // A click at `where` with `e` under the mouse.
    void clickOn(Element* e, Vec3 where, bool ctrl = false) {
        interaction.hoverOver(e);
        const Pixel p = pixel(where);
        tools.onLeftClick(p.x, p.y, ctrl);
    }
    void clickOn(PointElement* p, bool ctrl = false) { clickOn(p, p->position, ctrl); }

    // The real hover search at a scene point's pixel; returns what it found.
    Element* hoverAt(Vec3 where) {
        const Pixel p = pixel(where);
        tools.updateHover(p.x, p.y);
        return hovered();
    }
    // A click after the real hover search at that pixel.
    void clickAt(Vec3 where, bool ctrl = false) {
        const Pixel p = pixel(where);
        tools.updateHover(p.x, p.y);
        tools.onLeftClick(p.x, p.y, ctrl);
    }
};

inline Vec3 positionOfPoint(const Element* e) {
    return static_cast<const PointElement*>(e)->position;
}

} // namespace kaln::test
