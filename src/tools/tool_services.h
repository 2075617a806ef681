#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "model/elements/compounds.h"
#include "model/font_record.h"

namespace kaln {
struct SettingsValues;
}

// What the tools need from around them: the appearance of new elements (from the settings),
// the dialogs they open, and the window they tell about tool changes. The window layer
// implements the interfaces with Qt; tests answer them.

namespace kaln {

class Construction;
class Element;

// The appearance new elements take, by category (indexed by ElementKind), and what numbers
// and coordinates displays take besides.
struct ToolDefaults {
    std::array<ElementStyle, 18> appearance{};
    uint32_t numberColour = 0x00C0C0C0;
    FontRecord numberFont;
    int32_t decimals = 2;
    uint32_t textColour = 0x00C0C0C0;
    FontRecord textFont;

    const ElementStyle& of(int32_t kind) const {
        return appearance[kind >= 0 && kind < 18 ? static_cast<std::size_t>(kind) : 0];
    }
    // The defaults a fresh installation starts with.
    static ToolDefaults standard();
    // What the settings' current values give new elements.
    static ToolDefaults fromSettings(const SettingsValues& settings);
};

// The modal dialogs and messages of the tools. Each returns when its dialog has closed.
class ToolDialogs {
  public:
    virtual ~ToolDialogs() = default;
    // The sides dialog (IDD 176): a side count 3-20 on OK, nothing on Cancel.
    virtual std::optional<int32_t> askSideCount() = 0;
    // The regular-solid dialog (IDD 178): ET_TETRAHEDRON ... ET_ICOSAHEDRON on OK, nothing on
    // Cancel.
    virtual std::optional<int32_t> askSolid() = 0;
    // The fixed-points dialog (IDD 153) on new points (`point` null) or on an existing free or
    // fixed point; it records its own undo step.
    virtual void runFixedPointsDialog(Construction& document, Element* point) = 0;
    // The element properties dialog; the element is the window's element under edit (see
    // Interaction) while it runs.
    virtual void editProperties(Construction& document, Element& element) = 0;
    // The text dialog on an existing text.
    virtual void editText(Construction& document, Element& text) = 0;
    // The text dialog for a new text at window pixel (x, y); it records its own step.
    virtual void newText(Construction& document, int x, int y) = 0;
    // The parameter dialog on an existing parameter.
    virtual void editParameter(Construction& document, Element& parameter) = 0;
    // The calculator window, in calculation or parameter mode, with a number under edit or
    // none.
    virtual void openCalculator(Construction& document, bool parameterMode, Element* number) = 0;
    // A number clicked in the calculate or parameter tool while the calculator is open.
    virtual void pickNumber(Element& number) = 0;
    // A message box with an error icon showing a language text.
    virtual void showError(int32_t textKey) = 0;
};

// The window around the tools. Every notification may be ignored.
class ToolFrame {
  public:
    virtual ~ToolFrame() = default;
    // Shows a toolbar button pressed; releasing the first button of a toolbar releases its
    // whole group.
    virtual void pressToolButton(int32_t /*command*/) {}
    virtual void releaseToolButton(int32_t /*command*/) {}
    // The cursor shape of the window under the mouse follows the tool.
    virtual void updateCursorShape() {}
    virtual void releaseMouse() {}
    // Stops the automatic rotation of the active document's window (which records the view
    // where it stopped).
    virtual void stopAutoRotation() {}
    // Hides the cursor message of the hovered element.
    virtual void hideHoverLabel() {}
};

} // namespace kaln
