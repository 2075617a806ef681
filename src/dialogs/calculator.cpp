/*
 * Builds an expression from typed keys and picked numbers, evaluates it, and hands the outcome to
 * the document as a new number or as a change to the one being edited. Once open has bound a
 * construction, keys and picks go into the edit field, whose every change drops the old result;
 * evaluate sets it again for placing or updating. Variables and the edited number are held as
 * positions in the current list, not as pointers, because changes are built on a copy of the list
 * that is then committed. Hiding lets go of the construction, so picking, evaluating and placing
 * do nothing until the next open.
 */
#include "dialogs/calculator.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/message_service.h"
#include "document/construction.h"
#include "expr/number_format.h"
#include "model/element_list.h"
#include "model/elements/element.h"
#include "model/elements/numbers.h"
#include "scene/hit_test.h"
#include "services/language_table.h"
#include "services/text_keys.h"

namespace kaln {

namespace {

// Qt takes the first family in the list that is installed; the later names are fallbacks.
QFont calculatorFont(const QStringList& families, int points) {
    QFont f;
    f.setFamilies(families);
    f.setPointSize(points);
    return f;
}

// The label and the typed text can differ: "x" types "*", and "ln" types "ln(". A null text sends
// the constructor to the case for the id in its switch.
struct ButtonRow {
    int id;
    const char* label;
    const char* inserts; // null: a button with its own action
};

// The buttons in their grid order; "arc", "sin", "cos", "tan", "=", "OK" and "C" act.
constexpr ButtonRow BUTTONS[] = {
    {1083, "arc", nullptr}, {1086, "sin", nullptr}, {1087, "cos", nullptr}, {1088, "tan", nullptr},
    {1089, "log", "log("},  {1090, "ln", "ln("},    {1091, "^", "^"},       {1092, "sqr", "sqr("},
    {1093, "abs", "abs("},  {1094, "int", "int("},  {1101, "(", "("},       {1102, ")", ")"},
    {1097, "+", "+"},       {1098, "-", "-"},       {1099, "x", "*"},       {1100, "/", "/"},
    {1103, "pi", "pi"},     {1084, "C", nullptr},   {1085, "=", nullptr},   {1096, "OK", nullptr},
};

} // namespace

// Each table entry becomes a key: those with a text to insert share one kind of handler, the
// others are wired by id. The result is shown on a flat button, so that a click on it can place
// the number.
CalculatorWindow::CalculatorWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("167"));
    setWindowTitle(qtext(TXT_CALCULATOR_TITLE));
    auto* layout = new QVBoxLayout(this);
    const QFont big =
        calculatorFont({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial")}, 14);
    const QFont small = calculatorFont({QStringLiteral("Arial"), QStringLiteral("System")}, 10);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("1081"));
    edit_->setFont(big);
    edit_->setMinimumWidth(320);
    result_ = new QPushButton(this);
    result_->setObjectName(QStringLiteral("1095"));
    result_->setFont(big);
    result_->setFlat(true);
    result_->setCursor(Qt::PointingHandCursor);
    // A sunken field that reads as the result, and as clickable once it holds one.
    result_->setStyleSheet(QStringLiteral(
        "QPushButton { text-align: left; padding: 3px 6px; border: 1px solid palette(mid);"
        " background: palette(base); }"
        "QPushButton:hover { border-color: palette(highlight); }"));
    result_->setMinimumHeight(30);
    layout->addWidget(edit_);
    layout->addWidget(result_);
    auto* grid = new QGridLayout;
    grid->setSpacing(3);
    int i = 0;
    for (const ButtonRow& row : BUTTONS) {
        auto* b = new QPushButton(QString::fromLatin1(row.label), this);
        b->setObjectName(QString::number(row.id));
        b->setFont(small);
        b->setAutoDefault(false);
        // Without focus of their own, the keys leave it in the edit field, and typing can go on
        // after a click.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(44);
        // Four keys to a row: "sqr", the eighth entry, has i = 7 and lands in row 1, column 3.
        grid->addWidget(b, i / 4, i % 4);
        ++i;
        if (row.inserts) {
            const QString text = QString::fromLatin1(row.inserts);
            connect(b, &QPushButton::clicked, this, [this, text] { insertText(text); });
            continue;
        }
        switch (row.id) {
        case 1083:
            arc_ = b;
            b->setCheckable(true);
            break;
        case 1086: connect(b, &QPushButton::clicked, this, [this] { trigonometric("sin"); }); break;
        case 1087: connect(b, &QPushButton::clicked, this, [this] { trigonometric("cos"); }); break;
        case 1088: connect(b, &QPushButton::clicked, this, [this] { trigonometric("tan"); }); break;
        case 1084: connect(b, &QPushButton::clicked, this, &CalculatorWindow::clearAll); break;
        case 1085: connect(b, &QPushButton::clicked, this, &CalculatorWindow::evaluate); break;
        case 1096:
            close_ = b;
            b->setText(qtext(TXT_OK));
            connect(b, &QPushButton::clicked, this, &CalculatorWindow::hideCalculator);
            break;
        default: break;
        }
    }
    layout->addLayout(grid);
    // This fires for changes made by code as well as by typing, so a result must be shown after
    // the last change to the text, never before it.
    connect(edit_, &QLineEdit::textChanged, this, &CalculatorWindow::resultChanged);
    connect(edit_, &QLineEdit::returnPressed, this, &CalculatorWindow::evaluate);
    connect(result_, &QPushButton::clicked, this, &CalculatorWindow::placeFromMouse);
    hide();
}

CalculatorWindow::~CalculatorWindow() = default;

// Walks the list from its head, counting from 0, so the third element gives 2. A null element, one
// of another list, or no bound document gives -1.
int CalculatorWindow::positionInList(const Element* element) const {
    if (!document_ || !element)
        return -1;
    int i = 0;
    for (const Element* e = document_->currentList().head(); e; e = e->next(), ++i)
        if (e == element)
            return i;
    return -1;
}

// A position that no longer holds a number yields null instead of being skipped; dropping it would
// shift the letters of the variables after it. Callers must expect nulls.
std::vector<Element*> CalculatorWindow::variableElements() const {
    std::vector<Element*> out;
    if (!document_)
        return out;
    for (int p : variables_) {
        Element* e = document_->currentList().at(p);
        out.push_back(e && e->kind == EK_NUMBER ? e : nullptr);
    }
    return out;
}

// The type is checked on each call, since the list may have changed under the stored position.
Element* CalculatorWindow::editedElement() const {
    if (!document_ || editedPosition_ < 0)
        return nullptr;
    Element* e = document_->currentList().at(editedPosition_);
    return e && e->type == ET_CALCULATED_NUMBER ? e : nullptr;
}

QString CalculatorWindow::resultText() const {
    return result_->text();
}

QString CalculatorWindow::expression() const {
    return edit_->text();
}

// Resets whatever the previous use left, then binds the new document. In parameter mode `edited`
// is ignored, so evaluate never updates an existing number there.
void CalculatorWindow::open(Construction& document, bool parameterMode, Element* edited) {
    document_ = &document;
    parameterMode_ = parameterMode;
    editedPosition_ = -1;
    variables_.clear();
    setWindowTitle(QString::fromStdString(
        textOf(parameterMode ? TXT_NEW_PARAMETER_TITLE : TXT_CALCULATOR_TITLE)));
    // The one key with a word on it, in the language chosen since the window was made.
    close_->setText(qtext(TXT_OK));
    // Clearing a field that is already empty emits no change signal, so the result is reset here
    // explicitly as well.
    edit_->clear();
    result_->setText(QString());
    hasResult_ = false;
    arc_->setChecked(false);
    ElementList& list = document.currentList();
    list.clearExcludedFromPicking();
    if (edited && edited->type == ET_CALCULATED_NUMBER && !parameterMode) {
        editedPosition_ = positionInList(edited);
        const auto& number = static_cast<const CalculatedNumberElement&>(*edited);
        // A parent that occurs twice takes two letters.
        for (const Element* p : number.parents)
            if (variables_.size() < MAX_CALCULATOR_VARIABLES)
                variables_.push_back(positionInList(p));
        // The stored expression refers to its parents by letter, so it fits the variables just
        // filled in parent order: parents x, y, x become a, b, c.
        edit_->setText(QString::fromStdString(number.expression));
        edit_->setCursorPosition(static_cast<int>(edit_->text().size()));
        // Numbers that depend on the edited one may not be picked, or it would come to depend on
        // itself.
        list.excludeDependentsFromPicking(edited);
    }
    redrawDocument();
}

void CalculatorWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centred over the document window, its lower edge near the window's.
    if (QWidget* view = documentWindow ? documentWindow() : nullptr) {
        const QPoint bottomCentre = view->mapToGlobal(QPoint(view->width() / 2, view->height()));
        const QSize size = frameSize();
        // With the bottom centre at (500, 700) and a frame of 340 by 300, the corner goes to (330,
        // 390), leaving ten pixels below the frame.
        move(bottomCentre.x() - size.width() / 2, bottomCentre.y() - size.height() - 10);
    }
    edit_->setFocus();
}

// The event is refused so that Qt does not close the window itself; it is hidden by the same path
// as the OK key and can be opened again.
void CalculatorWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    hideCalculator();
}

// Whether it was open is read before anything is reset, so a repeated call does not run the
// `hidden` callback again. The document pointer is cleared only after the picking marks and the
// redraw, which need it, and before the callback, which therefore finds the calculator unbound.
void CalculatorWindow::hideCalculator() {
    const bool wasOpen = isVisible() || document_;
    hide();
    variables_.clear();
    editedPosition_ = -1;
    hasResult_ = false;
    if (document_)
        document_->currentList().clearExcludedFromPicking();
    redrawDocument();
    document_ = nullptr;
    if (wasOpen && hidden)
        hidden();
}

// The pointer is dropped first, so that hideCalculator neither changes the list of the closing
// construction nor asks it to redraw. Another construction's closing is ignored.
void CalculatorWindow::forgetDocument(const Construction* document) {
    if (document_ && document_ == document) {
        document_ = nullptr;
        hideCalculator();
    }
}

void CalculatorWindow::redrawDocument() {
    if (document_)
        document_->notifyRedraw();
}

void CalculatorWindow::insertText(const QString& text) {
    // The text replaces the selection; after a "(" the ")" follows with the caret between.
    edit_->insert(text);
    if (text.endsWith(QLatin1Char('('))) {
        // In an empty field "sin(" puts the caret at 4; the text becomes "sin()" and the caret
        // returns to 4, ready for the argument.
        const int caret = edit_->cursorPosition();
        edit_->insert(QStringLiteral(")"));
        edit_->setCursorPosition(caret);
    }
    edit_->setFocus();
}

// The arc key works for one function only: with it down, "sin" types "asin(" and the key is
// released.
void CalculatorWindow::trigonometric(const char* name) {
    QString text = QString::fromLatin1(name) + QLatin1Char('(');
    if (arc_->isChecked()) {
        text.prepend(QLatin1Char('a'));
        arc_->setChecked(false);
    }
    insertText(text);
}

// The next pick starts again at the letter a. The number under edit stays under edit, and the
// numbers depending on it stay excluded.
void CalculatorWindow::clearAll() {
    edit_->clear();
    result_->setText(QString());
    hasResult_ = false;
    variables_.clear();
    redrawDocument();
    edit_->setFocus();
}

void CalculatorWindow::resultChanged() {
    result_->setText(QString());
    hasResult_ = false;
}

// The kind must be tested before the cast to NumberElement. Refused picks leave the text and the
// variables unchanged.
void CalculatorWindow::pickNumber(Element& number) {
    if (!document_ || number.kind != EK_NUMBER)
        return;
    if (static_cast<const NumberElement&>(number).excludedFromPicking)
        return;
    const int position = positionInList(&number);
    if (position < 0)
        return;
    // The index in variables_ is the letter: with positions {4, 7}, picking 7 types "b", while
    // picking 9 appends it and types "c". The limit is checked only for new variables, so known
    // ones can still be picked when all letters are taken.
    std::size_t letter = 0;
    while (letter < variables_.size() && variables_[letter] != position)
        ++letter;
    if (letter == variables_.size()) {
        if (variables_.size() >= MAX_CALCULATOR_VARIABLES)
            return;
        variables_.push_back(position);
    }
    insertText(QString(QLatin1Char(static_cast<char>('a' + letter))));
    redrawDocument();
}

// Runs the calculation, shows its outcome and, when a number is under edit, applies it at once.
// Without one, the result waits in last_ for placeResultAt.
void CalculatorWindow::evaluate() {
    if (!document_)
        return;
    std::vector<const NumberElement*> numbers;
    for (Element* e : variableElements())
        numbers.push_back(static_cast<const NumberElement*>(e));
    Calculation c = calculate(edit_->text().toStdString(), numbers, document_->angleUnit);
    const QString trimmed = QString::fromStdString(c.trimmed);
    // Done before the result is shown, because changing the text clears the result through
    // resultChanged.
    if (trimmed != edit_->text())
        edit_->setText(trimmed);
    switch (c.status) {
    case Calculation::Status::TooLong:
        messages().show(textOf(TXT_EXPRESSION_TOO_LONG), MessageService::Icon::Warning);
        return;
    case Calculation::Status::Empty: return;
    case Calculation::Status::NotCompiled:
        messages().show(textOf(TXT_EXPRESSION_NOT_EVALUATED), MessageService::Icon::Warning);
        hasResult_ = false;
        break;
    case Calculation::Status::Value:
        result_->setText(QString::fromStdString(formatNumber(c.slots[0], 4)));
        hasResult_ = true;
        break;
    // An undefined value is a valid result for a calculated number, but a parameter needs an
    // actual value.
    case Calculation::Status::Undefined:
        if (parameterMode_) {
            messages().show(textOf(TXT_EXPRESSION_NOT_EVALUATED), MessageService::Icon::Warning);
            hasResult_ = false;
        } else {
            result_->setText(qtext(TXT_UNDEFINED));
            hasResult_ = true;
        }
        break;
    }
    // Moved only after the switch has read the value from `c`; text that is empty or too long
    // returns earlier and leaves last_ as it was.
    last_ = std::move(c);
    if (hasResult_ && editedElement())
        updateEdited();
    edit_->setFocus();
    edit_->setCursorPosition(static_cast<int>(edit_->text().size()));
}

// Changes the edited number on a copy of the list and commits the copy as a whole. If the
// calculation cannot be applied, the copy is discarded and the document stays untouched.
void CalculatorWindow::updateEdited() {
    ElementList copy = ElementList::copyList(document_->currentList());
    // Pointers into the copy are taken before applyCalculation, since they still identify the
    // variables after it has reordered the list. If the number moves from position 2 to the end, a
    // variable at 5 is found again at 4.
    std::vector<Element*> inCopy;
    for (int p : variables_)
        inCopy.push_back(copy.at(p));
    const int position =
        applyCalculation(copy, editedPosition_, last_, variables_, document_->angleUnit);
    if (position < 0)
        return;
    // The variables may have moved up when the number went to the end.
    std::vector<int> moved;
    for (const Element* v : inCopy) {
        int i = 0;
        const Element* e = copy.head();
        for (; e && e != v; e = e->next())
            ++i;
        moved.push_back(e ? i : -1);
    }
    variables_ = std::move(moved);
    editedPosition_ = position;
    // The marks are set afresh on the copy because it becomes the current list; this has to
    // precede the commit, which moves the copy away.
    copy.clearExcludedFromPicking();
    copy.excludeDependentsFromPicking(copy.at(position));
    document_->commitList(std::move(copy));
}

void CalculatorWindow::placeFromMouse() {
    QWidget* view = documentWindow ? documentWindow() : nullptr;
    if (!view)
        return;
    const QPoint p = view->mapFromGlobal(QCursor::pos());
    // Qt reports logical pixels, while placeResultAt takes device pixels: at a ratio of 1.5, x =
    // 200 becomes 300.
    const qreal ratio = view->devicePixelRatioF();
    placeResultAt(qRound(p.x() * ratio), qRound(p.y() * ratio));
}

// Makes the element first and touches the document only once that has succeeded, so each false
// return leaves the calculator open and the list unchanged.
bool CalculatorWindow::placeResultAt(int mouseX, int mouseY) {
    if (!document_ || !hasResult_)
        return false;
    const ToolDefaults look = defaults ? defaults() : ToolDefaults::standard();
    std::unique_ptr<Element> e;
    if (parameterMode_) {
        e = makeParameter(last_, look.numberFont, look.numberColour, look.decimals);
    } else {
        const std::vector<Element*> variables = variableElements();
        // A variable that has vanished from the list would leave the new number without a parent,
        // so nothing is placed.
        if (std::find(variables.begin(), variables.end(), nullptr) != variables.end())
            return false;
        e = makeCalculatedNumber(last_, variables, look.numberFont, look.numberColour,
                                 look.decimals);
    }
    if (!e)
        return false;
    // Taken now because hideCalculator sets document_ to null, while the list is still needed
    // after it.
    Construction& document = *document_;
    auto& number = static_cast<NumberElement&>(*e);
    // The label's corner a little above left of the mouse, in pixels of the window's
    // anchored rectangles.
    const QWidget* view = documentWindow ? documentWindow() : nullptr;
    const double ratio = view ? view->devicePixelRatioF() : 1.0;
    const int left = labelPixel(mouseX, ratio) - 10;
    const int top = labelPixel(mouseY, ratio) - 10;
    number.labelRect = {left, top, left, top};
    // Hiding comes before placing, so the `hidden` callback has finished its tool change when
    // `placed` starts moving the label.
    hideCalculator();
    // The new number's parents are in the current list; its copy takes them by position.
    ElementList& current = document.currentList();
    ElementList copy = ElementList::copyList(current);
    // Parents at indices 3 and 7 are swapped for the copy's elements 3 and 7; otherwise the new
    // number would keep pointing into the list that the commit replaces.
    for (std::size_t i = 0; i < e->parents.size(); ++i) {
        Element* p = e->parents[i];
        e->parents[i] = p ? copy.at(p->index) : nullptr;
    }
    Element* added = copy.append(std::move(e));
    // Computed after appending and before the commit, so the new number enters the document with
    // its value worked out.
    copy.recompute(document.angleUnit);
    document.commitList(std::move(copy));
    if (placed)
        placed(*added, mouseX, mouseY);
    return true;
}

} // namespace kaln
