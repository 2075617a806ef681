#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "tools/calculation.h"
#include "tools/tool_services.h"

// The calculator (IDD 167): one modeless tool window per application, owned by the main frame,
// created hidden and only shown and hidden. It types the numbers picked in the document
// window as letters a…w into an expression, evaluates it, and places the result as a
// calculated number (or, in parameter mode, a parameter) at the mouse, or gives it to the
// calculated number under edit as one undo step. Each control's objectName is its id.

class QLineEdit;
class QPushButton;

namespace kaln {

class Construction;
class Element;

class CalculatorWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CalculatorWindow(QWidget* parent = nullptr);
    ~CalculatorWindow() override;

    // Prepares the window for the calculate tool (or the parameter tool) on `document`, with
    // `edited` (a calculated number of its current list) under edit or none. Showing it is
    // the dialog interface's business (MessageService::showCalculator).
    void open(Construction& document, bool parameterMode, Element* edited);
    // A number clicked in the document window: typed as its letter (a repeated pick reuses
    // it); ignored beyond 23 letters, for a number of another list and for one that depends
    // on the number under edit.
    void pickNumber(Element& number);
    // Button "=".
    void evaluate();
    // A click on the result: places it with its label at `mouse` (document-window pixels),
    // then follows the mouse. False when there is no result to place.
    bool placeResultAt(int mouseX, int mouseY);
    // "OK", closing, and any command but help: back to the selection tool, variables gone.
    void hideCalculator();
    // The construction closes: the calculator lets go of it.
    void forgetDocument(const Construction* document);

    Construction* document() const { return document_; }
    bool parameterMode() const { return parameterMode_; }
    // The variables in letter order, in the document's current list.
    std::vector<Element*> variableElements() const;
    // The calculated number under edit in the current list, or null.
    Element* editedElement() const;
    bool hasResult() const { return hasResult_; }
    QString resultText() const;
    QString expression() const;

    // Set by the frame: the document window (for the position and the mouse), what new
    // numbers look like, what to do after hiding (the selection tool) and after placing (the
    // label follows the mouse).
    std::function<QWidget*()> documentWindow;
    std::function<ToolDefaults()> defaults;
    std::function<void()> hidden;
    std::function<void(Element& placed, int mouseX, int mouseY)> placed;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void insertText(const QString& text);
    void trigonometric(const char* name);
    void clearAll();
    void placeFromMouse();
    void resultChanged();
    void updateEdited();
    int positionInList(const Element* element) const;
    void redrawDocument();

    Construction* document_ = nullptr;
    bool parameterMode_ = false;
    int editedPosition_ = -1;
    std::vector<int> variables_; // list positions, letter order
    Calculation last_;
    bool hasResult_ = false;
    QLineEdit* edit_;
    QPushButton* result_;
    QPushButton* arc_;
    QPushButton* close_ = nullptr; // 1096
};

} // namespace kaln
