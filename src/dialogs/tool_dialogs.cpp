/*
 * Shows the dialogs the tools ask for and hands back their outcome. Most calls build a dialog on
 * the stack, let run() size and show it, and read the answer before it is destroyed; a cancelled
 * question gives an empty optional. The calculator differs: its window is handed in by
 * setCalculator() and outlives the call. The defaults source is asked anew at each opening that
 * needs it, so a changed setting counts from the next dialog on.
 */
#include "dialogs/tool_dialogs.h"

#include <QDialog>

#include <optional>

#include "dialogs/calculator.h"
#include "dialogs/dialog_size.h"
#include "dialogs/fixed_points_dialog.h"
#include "dialogs/message_service.h"
#include "dialogs/parameter_dialog.h"
#include "dialogs/properties_dialog.h"
#include "dialogs/side_count_dialog.h"
#include "dialogs/solid_dialog.h"
#include "dialogs/text_editor.h"
#include "document/construction.h"
#include "model/catalogue.h"
#include "model/elements/element.h"
#include "model/elements/points.h"
#include "services/language_table.h"

namespace kaln {

QtToolDialogs::QtToolDialogs(QWidget* parent) : parent_(parent) {}

bool QtToolDialogs::run(QDialog& dialog, Sizing sizing) {
    fitToContentsAndTitle(dialog, sizing);
    // A runner takes the place of exec(), so it has to close the dialog itself: the answer is read
    // from result(), which in a fresh QDialog is Rejected, and a runner that leaves the dialog
    // open counts as a cancel.
    if (runner_)
        runner_(dialog);
    else
        dialog.exec();
    return dialog.result() == QDialog::Accepted;
}

std::optional<int32_t> QtToolDialogs::askSideCount() {
    SideCountDialog dialog(parent_);
    if (!run(dialog))
        return std::nullopt;
    return dialog.sideCount();
}

std::optional<int32_t> QtToolDialogs::askSolid() {
    SolidDialog dialog(parent_);
    if (!run(dialog))
        return std::nullopt;
    return dialog.solidType();
}

void QtToolDialogs::runFixedPointsDialog(Construction& document, Element* point) {
    const ToolDefaults defaults = defaults_ ? defaults_() : ToolDefaults::standard();
    FixedPointsDialog dialog(document, point, defaults.of(EK_POINT), parent_);
    run(dialog);
}

void QtToolDialogs::editProperties(Construction& document, Element& element) {
    PropertiesDialog dialog(document, element, parent_);
    run(dialog);
}

void QtToolDialogs::editText(Construction& document, Element& text) {
    if (text.kind != EK_TEXT)
        return;
    const ToolDefaults defaults = defaults_ ? defaults_() : ToolDefaults::standard();
    // The position and style serve only a new text, so an existing one gets zeros and an empty
    // style.
    TextEditorDialog dialog(document, &text, 0, 0, {}, {defaults.textFont, defaults.textColour},
                            parent_);
    run(dialog, Sizing::Resizable);
}

void QtToolDialogs::newText(Construction& document, int x, int y) {
    const ToolDefaults defaults = defaults_ ? defaults_() : ToolDefaults::standard();
    TextEditorDialog dialog(document, nullptr, x, y, defaults.of(EK_TEXT),
                            {defaults.textFont, defaults.textColour}, parent_);
    run(dialog, Sizing::Resizable);
}

void QtToolDialogs::editParameter(Construction& document, Element& parameter) {
    if (parameter.type != ET_PARAMETER)
        return;
    // The window is looked up at each call, and a null answer falls back to the parent.
    QWidget* over = documentWindow_ ? documentWindow_() : nullptr;
    ParameterDialog dialog(document, parameter, over ? over : parent_);
    run(dialog);
}

void QtToolDialogs::openCalculator(Construction& document, bool parameterMode, Element* number) {
    if (!calculator_)
        return;
    calculator_->open(document, parameterMode, number);
    // Sized again at each opening: the two modes have titles of different lengths.
    fitToContentsAndTitle(*calculator_);
    messages().showCalculator(*calculator_);
}

void QtToolDialogs::pickNumber(Element& number) {
    // A picked number is ignored until the calculator has been given a document.
    if (calculator_ && calculator_->document())
        calculator_->pickNumber(number);
}

void QtToolDialogs::showError(int32_t textKey) {
    messages().show(textOf(textKey), MessageService::Icon::Error);
}

} // namespace kaln
