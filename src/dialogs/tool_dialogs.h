#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "dialogs/dialog_size.h"
#include "tools/tool_services.h"

// The Qt dialogs the construction tools open, one file each (side_count_dialog.h, solid_dialog.h,
// fixed_points_dialog.h, properties_dialog.h, parameter_dialog.h), and QtToolDialogs, which
// shows them for the tools. Each dialog is a class of its own with a public constructor, so
// tests can build one, set its controls (found by objectName = control id), call accept() or
// reject() and read the outcome without running a modal loop.

class QDialog;

namespace kaln {

class CalculatorWindow;
class Construction;
class Element;

// The tools' dialogs shown with Qt. `runner` shows a built dialog; by default it runs the
// modal loop (exec), tests give one that sets controls and closes the dialog.
class QtToolDialogs : public ToolDialogs {
  public:
    using Runner = std::function<void(QDialog&)>;

    explicit QtToolDialogs(QWidget* parent = nullptr);

    void setParent(QWidget* parent) { parent_ = parent; }
    // Where new points take their appearance from (the current settings); the standard
    // defaults when none is given.
    void setDefaultsSource(std::function<ToolDefaults()> source) { defaults_ = std::move(source); }
    void setRunner(Runner runner) { runner_ = std::move(runner); }
    // The document window the parameter dialog stands over (the parent when none).
    void setDocumentWindow(std::function<QWidget*()> window) {
        documentWindow_ = std::move(window);
    }
    // The application's calculator window, which openCalculator shows.
    void setCalculator(CalculatorWindow* calculator) { calculator_ = calculator; }

    std::optional<int32_t> askSideCount() override;
    std::optional<int32_t> askSolid() override;
    void runFixedPointsDialog(Construction& document, Element* point) override;
    void editProperties(Construction& document, Element& element) override;
    void editText(Construction& document, Element& text) override;
    void newText(Construction& document, int x, int y) override;
    void editParameter(Construction& document, Element& parameter) override;
    // Prepares the calculator and shows it through the message service; returns at once.
    void openCalculator(Construction& document, bool parameterMode, Element* number) override;
    void pickNumber(Element& number) override;
    void showError(int32_t textKey) override;

  private:
    bool run(QDialog& dialog, Sizing sizing = Sizing::Fixed);

    QWidget* parent_;
    std::function<ToolDefaults()> defaults_;
    Runner runner_;
    CalculatorWindow* calculator_ = nullptr;
    std::function<QWidget*()> documentWindow_;
};

} // namespace kaln
