/*
 * Drives the dialogs for side counts, solids, fixed points, properties and parameters, and checks
 * the document afterwards. Controls are found by object name, filled in and pressed from code;
 * where QtToolDialogs opens the dialog, a runner plays the user. A test on the fixture's document
 * calls start() first, which commits the list and notes the history count that addedStep() and
 * noStep() compare with. OK with a real change makes one step, while Cancel or an unchanged OK
 * leaves the earlier list in place. Live dialogs work on a copy of the list, so pointers taken
 * before they open still show the recorded state.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <cmath>
#include <string>
#include <vector>

#include "dialogs/dialog_controls.h"
#include "dialogs/fixed_points_dialog.h"
#include "dialogs/message_service.h"
#include "dialogs/parameter_dialog.h"
#include "dialogs/properties_dialog.h"
#include "dialogs/side_count_dialog.h"
#include "dialogs/solid_dialog.h"
#include "dialogs/tool_dialogs.h"
#include "document/construction.h"
#include "expr/expression.h"
#include "expr/number_format.h"
#include "model/elements/compounds.h"
#include "model/elements/numbers.h"
#include "model/elements/points.h"
#include "services/language_table.h"
#include "support/builder.h"
#include "view/scene_text.h"

namespace kaln {
namespace {

using test::Builder;

// Collects the texts shown and answers every request with a refusal: Cancel, No, an empty file
// name or false. A test therefore never waits for a window.
class RecordingMessages final : public MessageService {
  public:
    std::vector<std::string> shown;
    void show(const std::string& text, Icon) override { shown.push_back(text); }
    Answer askYesNoCancel(const std::string&) override { return Answer::Cancel; }
    Answer askYesNo(const std::string&) override { return Answer::No; }
    std::string chooseOpenFile(const std::string&, const std::string&,
                               const std::string&) override {
        return {};
    }
    std::string chooseSaveFile(const std::string&, const std::string&,
                               const std::string&) override {
        return {};
    }
    bool choosePrinter(QPrinter&) override { return false; }
    bool choosePageSetup(QPrinter&) override { return false; }
};

// ASSERT macros need a function that returns void, so a missing control is recorded with EXPECT
// and comes back as null. click() and setText() check for that; code that uses the result directly
// depends on the control being there.
template <class W> W* control(QWidget& dialog, const char* id) {
    W* w = dialog.findChild<W*>(QString::fromLatin1(id));
    EXPECT_NE(w, nullptr) << "no control " << id;
    return w;
}

void click(QWidget& dialog, const char* id) {
    if (auto* b = control<QPushButton>(dialog, id))
        b->click();
}

// QLineEdit reports a text set from code through textChanged but not through textEdited, so a
// reaction tied to textEdited would not run here.
void setText(QWidget& dialog, const char* id, const char* text) {
    if (auto* e = control<QLineEdit>(dialog, id))
        e->setText(QString::fromUtf8(text));
}

class ToolDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(applicationLanguage().loadLanguage("English.lng"));
        installMessageService(&messages);
    }
    // The service points to a member of this fixture and has to be removed before that member goes
    // away.
    void TearDown() override { installMessageService(nullptr); }

    // Makes the builder's list the document's first recorded step.
    void start(Builder& b) {
        // Values of dependent elements are worked out before the commit, so the recorded step
        // already holds them.
        b.recompute();
        doc.commitList(std::move(b.list));
        steps = doc.history().count();
    }
    // Tests for exactly one step more than start() noted, so a dialog that records twice fails as
    // well.
    bool addedStep() const { return doc.history().count() == steps + 1; }
    bool noStep() const { return doc.history().count() == steps; }

    RecordingMessages messages;
    Construction doc;
    std::size_t steps = 0;
};

// ---- sides and solids ---------------------------------------------------------------------

TEST_F(ToolDialogsTest, SidesListHoldsThreeToTwentyWithSixFirst) {
    SideCountDialog d;
    EXPECT_EQ(d.windowTitle(), QString::fromStdString(textOf(10600)));
    QComboBox* list = d.list();
    // The counts 3 to 20 make 18 entries, and index i stands for i + 3 sides: index 0 is 3 and
    // index 17 is 20.
    ASSERT_EQ(list->count(), 18);
    EXPECT_EQ(list->itemText(0), "3");
    EXPECT_EQ(list->itemText(17), "20");
    EXPECT_EQ(d.sideCount(), 6);
    list->setCurrentIndex(0);
    EXPECT_EQ(d.sideCount(), 3);
    list->setCurrentIndex(17);
    EXPECT_EQ(d.sideCount(), 20);
}

TEST_F(ToolDialogsTest, AskSideCountAnswersTheChoiceOrNothingOnCancel) {
    QtToolDialogs dialogs;
    // The ASSERT inside the runner leaves only the lambda. The side count is then not answered as
    // 11, and the check after it fails too.
    dialogs.setRunner([](QDialog& d) {
        auto* list = d.findChild<QComboBox*>("sideCount");
        ASSERT_NE(list, nullptr);
        list->setCurrentIndex(list->findText("11"));
        click(d, "1");
    });
    EXPECT_EQ(dialogs.askSideCount(), std::optional<int32_t>(11));
    dialogs.setRunner([](QDialog& d) { click(d, "2"); });
    // Cancel answers with nothing, not with the 6 that is chosen when the dialog opens.
    EXPECT_EQ(dialogs.askSideCount(), std::nullopt);
}

TEST_F(ToolDialogsTest, SolidTogglesAreExclusiveAndChooseTheSolid) {
    SolidDialog d;
    EXPECT_EQ(d.solidType(), ET_TETRAHEDRON);
    auto* tetra = control<QPushButton>(d, "1106");
    auto* dodeca = control<QPushButton>(d, "1109");
    ASSERT_TRUE(tetra && dodeca);
    EXPECT_EQ(dodeca->text(), QString::fromStdString(textOf(50769)));
    dodeca->click();
    EXPECT_TRUE(dodeca->isChecked());
    EXPECT_FALSE(tetra->isChecked());
    EXPECT_EQ(d.solidType(), ET_DODECAHEDRON);
    dodeca->click(); // pressing the pressed toggle keeps it pressed
    EXPECT_EQ(d.solidType(), ET_DODECAHEDRON);

    QtToolDialogs dialogs;
    dialogs.setRunner([](QDialog& dd) {
        click(dd, "1110");
        click(dd, "1");
    });
    EXPECT_EQ(dialogs.askSolid(), std::optional<int32_t>(ET_ICOSAHEDRON));
    dialogs.setRunner([](QDialog& dd) {
        // A toggle pressed before Cancel must not leak out as an answer.
        click(dd, "1108");
        dd.reject();
    });
    EXPECT_EQ(dialogs.askSolid(), std::nullopt);
}

TEST_F(ToolDialogsTest, SolidIconsAreDrawnAndDiffer) {
    std::vector<QImage> images;
    for (int i = 0; i < 5; ++i) {
        images.push_back(SolidDialog::icon(i).toImage());
        // Counts the pixels that are not fully transparent; more than 100 of them show that
        // something was drawn.
        int opaque = 0;
        for (int y = 0; y < images.back().height(); ++y)
            for (int x = 0; x < images.back().width(); ++x)
                opaque += qAlpha(images.back().pixel(x, y)) > 0;
        EXPECT_GT(opaque, 100) << "icon " << i;
    }
    // Starting j at i + 1 compares each pair once, 10 pairs for the 5 icons. QImage compares by
    // pixel content.
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            EXPECT_NE(images[i], images[j]) << i << " " << j;
}

// ---- fixed points -------------------------------------------------------------------------

TEST_F(ToolDialogsTest, CoordinateTextHasFiveSignificantDigitsWithoutTrailingZeros) {
    EXPECT_EQ(coordinateText(1.23456789), "1.2346");
    EXPECT_EQ(coordinateText(2.5), "2.5");
    EXPECT_EQ(coordinateText(100.0), "100");
    // Significant digits are counted from the first one that is not zero, so small values keep all
    // five and are written without an exponent.
    EXPECT_EQ(coordinateText(-0.000012345), "-0.000012345");
    EXPECT_EQ(coordinateText(0.0), "0");
    // Six digits before the point are rounded to five and filled up with a zero: 123456 becomes
    // 123460.
    EXPECT_EQ(coordinateText(123456.0), "123460");
}

TEST_F(ToolDialogsTest, FixedPointsAddsPointsLiveAndRecordsOneStepOnOk) {
    Builder b;
    b.point(0, 0, 0);
    start(b);
    // The three values are size, shape and colour, which the new point must take over.
    ElementStyle style{2, 1, 0x00123456};
    {
        FixedPointsDialog d(doc, nullptr, style);
        EXPECT_EQ(d.windowTitle(), QString::fromStdString(textOf(10555)));
        auto* ok = control<QPushButton>(d, "1");
        ASSERT_TRUE(ok);
        // With no point made yet there is nothing to confirm, so OK starts disabled.
        EXPECT_FALSE(ok->isEnabled());
        setText(d, "1047", "1");
        setText(d, "1048", "2*pi");
        setText(d, "1049", "-3");
        click(d, "1046");
        EXPECT_TRUE(ok->isEnabled());
        // Shown at once, before OK.
        ASSERT_EQ(doc.currentList().size(), 2);
        const auto* p = static_cast<const PointElement*>(doc.currentList().at(1));
        EXPECT_EQ(p->type, ET_FIXED_POINT);
        EXPECT_DOUBLE_EQ(p->position.x, 1.0);
        EXPECT_DOUBLE_EQ(p->position.y, 2.0 * PI_CONSTANT);
        EXPECT_DOUBLE_EQ(p->position.z, -3.0);
        EXPECT_EQ(p->size, 2);
        EXPECT_EQ(p->shape, 1);
        EXPECT_EQ(p->colour, 0x00123456u);
        // Only x is entered again, and that is enough for a second point. Both points still make
        // one step, which one undo takes back.
        setText(d, "1047", "5");
        click(d, "1046");
        EXPECT_EQ(doc.currentList().size(), 3);
        d.accept();
    }
    EXPECT_TRUE(addedStep());
    EXPECT_EQ(doc.currentList().size(), 3);
    doc.undo();
    EXPECT_EQ(doc.currentList().size(), 1);
}

TEST_F(ToolDialogsTest, FixedPointsCancelPutsThePreviousListBack) {
    Builder b;
    b.point(0, 0, 0);
    start(b);
    // Cancel must restore this very list object, so its address is compared and not only its size.
    ElementList* before = &doc.currentList();
    FixedPointsDialog d(doc, nullptr, {});
    setText(d, "1047", "1");
    setText(d, "1048", "1");
    setText(d, "1049", "1");
    click(d, "1046");
    EXPECT_EQ(doc.currentList().size(), 2);
    d.reject();
    EXPECT_TRUE(noStep());
    EXPECT_EQ(&doc.currentList(), before);
    EXPECT_EQ(doc.currentList().size(), 1);
}

TEST_F(ToolDialogsTest, FixedPointsEditKeepsThePointWhenAFieldDoesNotEvaluate) {
    Builder b;
    b.point(1, 2, 3.25);
    start(b);
    // Points into the recorded list. The dialog edits a copy, so this element has to keep its old
    // coordinates to the end of the test.
    Element* original = doc.currentList().at(0);
    FixedPointsDialog d(doc, original, {});
    EXPECT_EQ(d.windowTitle(), QString::fromStdString(textOf(20500)));
    EXPECT_EQ(control<QLineEdit>(d, "1047")->text(), "1");
    EXPECT_EQ(control<QLineEdit>(d, "1049")->text(), "3.25");

    // A division by zero gives no value, so the whole point is refused: one message is shown, OK
    // is disabled and the working point keeps x = 1.
    setText(d, "1047", "1/0");
    EXPECT_FALSE(d.applyPoint());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], textOf(20400));
    EXPECT_FALSE(control<QPushButton>(d, "1")->isEnabled());
    const auto* working = static_cast<const PointElement*>(d.workingPoint());
    ASSERT_NE(working, nullptr);
    EXPECT_DOUBLE_EQ(working->position.x, 1.0);

    setText(d, "1047", "2*pi");
    click(d, "1046");
    // The pointer was taken before the button was pressed, so this also shows that the working
    // point is changed in place and not replaced.
    EXPECT_DOUBLE_EQ(working->position.x, 2.0 * PI_CONSTANT);
    EXPECT_DOUBLE_EQ(working->position.z, 3.25);
    d.accept();
    EXPECT_TRUE(addedStep());
    EXPECT_DOUBLE_EQ(static_cast<const PointElement*>(doc.currentList().at(0))->position.x,
                     2.0 * PI_CONSTANT);
    // The previous step is untouched.
    EXPECT_DOUBLE_EQ(static_cast<const PointElement*>(original)->position.x, 1.0);
}

TEST_F(ToolDialogsTest, FixedPointsOkWithoutChangeActsAsCancel) {
    Builder b;
    b.point(1, 2, 3);
    start(b);
    ElementList* before = &doc.currentList();
    QtToolDialogs dialogs;
    dialogs.setRunner([](QDialog& d) {
        // Applies the point with the coordinates it already has. Nothing differs, so the OK after
        // it records no step and the old list object stays.
        click(d, "1046");
        click(d, "1");
    });
    dialogs.runFixedPointsDialog(doc, doc.currentList().at(0));
    EXPECT_TRUE(noStep());
    EXPECT_EQ(&doc.currentList(), before);
}

// ---- properties -----------------------------------------------------------------------------

TEST_F(ToolDialogsTest, PropertiesUnchangedOkRecordsNothing) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    b.point(1, 0, 0)->name = "B";
    b.add(ET_SEGMENT, {a, b.list.at(1)});
    start(b);
    ElementList* before = &doc.currentList();
    Element* seg = doc.currentList().at(2);
    QtToolDialogs dialogs;
    bool seenSelected = false;
    dialogs.setRunner([&](QDialog& d) {
        // The element is marked as selected only while the dialog is open, so the flag is read
        // inside the runner; after the call it is 0 again.
        seenSelected = seg->selected != 0;
        EXPECT_TRUE(control<QComboBox>(d, "1053")->isEnabled());
        EXPECT_EQ(control<QComboBox>(d, "1053")->count(), 5);
        EXPECT_EQ(control<QComboBox>(d, "1054")->itemText(0),
                  QString::fromStdString(textOf(30231)));
        EXPECT_FALSE(control<QPushButton>(d, "1060")->isEnabled());
        click(d, "1");
    });
    dialogs.editProperties(doc, *seg);
    EXPECT_TRUE(seenSelected);
    EXPECT_TRUE(noStep());
    EXPECT_EQ(&doc.currentList(), before);
    EXPECT_EQ(seg->selected, 0);
}

TEST_F(ToolDialogsTest, PropertiesColourChangeIsOneStepAndCancelKeepsAll) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    // The inner b.point() runs before b.add(), so the points are elements 0 and 1 and the segment
    // is element 2.
    b.add(ET_SEGMENT, {a, b.point(1, 0, 0)});
    start(b);
    Element* seg = doc.currentList().at(2);
    const uint32_t old = seg->colour;
    {
        PropertiesDialog d(doc, *seg);
        // Replaces the colour picker before the button is pressed, so that no modal window opens.
        d.pickColour = [](uint32_t, QWidget*) { return std::optional<uint32_t>(0x00ABCDEF); };
        click(d, "1052");
        control<QCheckBox>(d, "1055")->setChecked(false);
        d.reject();
    }
    EXPECT_TRUE(noStep());
    EXPECT_EQ(seg->colour, old);
    EXPECT_EQ(seg->visible, 1);

    PropertiesDialog d(doc, *seg);
    d.pickColour = [](uint32_t, QWidget*) { return std::optional<uint32_t>(0x00ABCDEF); };
    click(d, "1052");
    EXPECT_EQ(d.colour(), 0x00ABCDEFu);
    d.accept();
    EXPECT_TRUE(addedStep());
    EXPECT_EQ(doc.currentList().at(2)->colour, 0x00ABCDEFu);
    // This pointer leads to the element of the earlier step, which OK must not touch, because undo
    // brings it back.
    EXPECT_EQ(seg->colour, old);
    doc.undo();
    EXPECT_EQ(doc.currentList().at(2)->colour, old);
}

// Values the dialog cannot show exactly are not changes: a colour with bits above the 24 it
// edits (a text's "no colour" is all bits set), a name stored empty rather than absent.
TEST_F(ToolDialogsTest, PropertiesOkOnWhatItCannotShowAddsNoStep) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    // All 32 bits are set although the dialog edits just 24, so a plain comparison with the
    // dialog's colour would report a change that nobody made.
    a->colour = 0xFFFFFFFFu;
    a->name = std::string();
    start(b);
    Element* point = doc.currentList().at(0);
    {
        PropertiesDialog d(doc, *point);
        d.accept();
    }
    EXPECT_TRUE(noStep());
    // A real change keeps what was not changed as it was.
    PropertiesDialog d(doc, *point);
    control<QCheckBox>(d, "1055")->setChecked(false);
    d.accept();
    EXPECT_TRUE(addedStep());
    const Element* changed = doc.currentList().at(0);
    EXPECT_EQ(changed->visible, 0);
    // Only the visibility was changed. The colour keeps its upper 8 bits, and the empty name stays
    // present instead of becoming absent.
    EXPECT_EQ(changed->colour, 0xFFFFFFFFu);
    ASSERT_TRUE(changed->name.has_value());
    EXPECT_TRUE(changed->name->empty());
}

TEST_F(ToolDialogsTest, PropertiesRegularPolygonPassesColourAndVisibilityToItsParts) {
    Builder b;
    auto* p = b.point(1, 0, 0);
    auto* o = b.point(0, 0, 0);
    // The point in the braces is made first, so it is element 2 and the axis element 3. The
    // polygon's owner follows as element 4.
    auto* axis = b.add(ET_LINE, {o, b.point(0, 0, 1)});
    for (auto& e : makeRegularPolygon(p, axis, 5, {0, 0, 0x000000FF}, {0, 0, 0x0000FF00}))
        b.list.append(std::move(e));
    start(b);
    Element* owner = doc.currentList().at(4);
    ASSERT_EQ(owner->kind, EK_REGULAR_POLYGON);
    const int subs = subElementCount(*owner);
    // Four more vertices and the face; the fifth vertex is the given point p, which is not a part
    // of the polygon.
    ASSERT_EQ(subs, 5);
    PropertiesDialog d(doc, *owner);
    EXPECT_FALSE(control<QComboBox>(d, "1053")->isEnabled());
    d.setColour(0x00336699);
    control<QCheckBox>(d, "1055")->setChecked(false);
    d.accept();
    EXPECT_TRUE(addedStep());
    const Element* e = doc.currentList().at(4);
    EXPECT_EQ(e->colour, 0x00336699u);
    // Counts from 0 to subs to take in the owner and its 5 parts, which follow it directly in the
    // list. The polygon was added last, so e ends as null.
    for (int k = 0; k <= subs; ++k, e = e->next()) {
        EXPECT_EQ(e->colour, 0x00336699u) << k;
        EXPECT_EQ(e->visible, 0) << k;
    }
    EXPECT_EQ(e, nullptr);
}

TEST_F(ToolDialogsTest, PropertiesHidingAPolyhedronHidesItsFacesAndVertices) {
    Builder b;
    auto* p = b.point(1, 0, 0);
    auto* o = b.point(0, 0, 0);
    auto* axis = b.add(ET_LINE, {o, b.point(0, 0, 1)});
    b.point(5, 5, 5); // an element after the solid keeps its flag
    for (auto& e : makePolyhedron(ET_CUBE, p, axis, {0, 0, 0x000000FF}, {0, 0, 0x0000FF00}))
        b.list.append(std::move(e));
    b.point(6, 6, 6);
    start(b);
    Element* owner = doc.currentList().at(5);
    ASSERT_EQ(owner->kind, EK_POLYHEDRON);
    const int subs = subElementCount(*owner);
    // A cube has 6 faces, so more than 6 parts mean that its vertices are among them as well.
    ASSERT_GT(subs, 6);
    PropertiesDialog d(doc, *owner);
    control<QCheckBox>(d, "1055")->setChecked(false);
    d.accept();
    const Element* e = doc.currentList().at(5);
    for (int k = 0; k <= subs; ++k, e = e->next())
        EXPECT_EQ(e->visible, 0) << k;
    // After the loop e stands on the point added behind the solid, which must stay visible. Hiding
    // one element too many would show up here.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->visible, 1);
}

TEST_F(ToolDialogsTest, PropertiesFontOnlyChangeOfAMeasurementIsOneStep) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* s = b.add(ET_SEGMENT, {a, b.point(3, 0, 0)});
    b.add(ET_LENGTH, {s});
    start(b);
    auto* length = static_cast<NumberElement*>(doc.currentList().at(3));
    // Set on the element after the commit and before the dialog opens, so the list of decimals has
    // to start at 3.
    length->decimals = 3;
    PropertiesDialog d(doc, *length);
    EXPECT_TRUE(control<QPushButton>(d, "1060")->isEnabled());
    EXPECT_FALSE(control<QComboBox>(d, "1053")->isEnabled());
    auto* decimals = control<QComboBox>(d, "1054");
    // The entries run from 0 to 8 decimals, so the index is the number of decimals itself.
    ASSERT_EQ(decimals->count(), 9);
    EXPECT_EQ(decimals->itemText(8), "8 dec.");
    EXPECT_EQ(decimals->currentIndex(), 3);
    FontRecord chosen = length->font;
    chosen.height = -20;
    chosen.italic = 1;
    // Hands the colour back as it came, so that the font is the only difference OK can find.
    d.pickFont = [&](const FontRecord&, uint32_t colour, QWidget*) {
        return std::optional<PropertiesDialog::FontChoice>({chosen, colour});
    };
    click(d, "1060");
    EXPECT_TRUE(d.fontChanged());
    d.accept();
    EXPECT_TRUE(addedStep());
    const auto* changed = static_cast<const NumberElement*>(doc.currentList().at(3));
    EXPECT_EQ(changed->font, chosen);
    EXPECT_EQ(changed->decimals, 3);
    // The element of the earlier step must keep its old font, or undo would have nothing to return
    // to.
    EXPECT_NE(length->font, chosen);
}

TEST_F(ToolDialogsTest, PropertiesDecimalsOfACoordinatesDisplayGoToItsXNumber) {
    Builder b;
    auto* p = b.point(1.5, 2.25, 3.125);
    for (auto& e : makeCoordinates(p, {0, 0, 0x00FFFFFF}, FontRecord{}, 2, 10, 10))
        b.list.append(std::move(e));
    start(b);
    // The point is element 0, the coordinates display element 1, and its number for x element 2.
    Element* display = doc.currentList().at(1);
    ASSERT_EQ(display->kind, EK_COORDINATES);
    PropertiesDialog d(doc, *display);
    auto* decimals = control<QComboBox>(d, "1054");
    EXPECT_EQ(decimals->currentIndex(), 2);
    decimals->setCurrentIndex(0);
    d.accept();
    EXPECT_TRUE(addedStep());
    // The choice made on the display must land in the x number behind it, which had 2 decimals
    // before.
    EXPECT_EQ(static_cast<const NumberElement*>(doc.currentList().at(2))->decimals, 0);
}

TEST_F(ToolDialogsTest, PropertiesClearingTheNameRemovesIt) {
    Builder b;
    b.point(0, 0, 0)->name = "A";
    start(b);
    PropertiesDialog d(doc, *doc.currentList().at(0));
    EXPECT_EQ(control<QLineEdit>(d, "1057")->text(), "A");
    // Emptying a field that held a name makes the name absent. A name that was stored empty and
    // left alone stays as it is.
    setText(d, "1057", "");
    d.accept();
    EXPECT_TRUE(addedStep());
    EXPECT_FALSE(doc.currentList().at(0)->name.has_value());
}

} // namespace
} // namespace kaln

namespace kaln {
namespace {

TEST(ToolDialogsFont, RecordSurvivesTheTripThroughQFont) {
    FontRecord r;
    r.height = -17;
    r.weight = 700;
    r.italic = 1;
    r.strikeOut = 1;
    r.charSet = 3;
    // QFont has no place for a value like charSet, so the original record is passed along to
    // supply what the font cannot carry.
    const FontRecord back = recordFromFont(fontFromRecord(r), r);
    EXPECT_EQ(back, r);
    QFont points(QStringLiteral("Liberation Sans"));
    points.setPointSize(12);
    const FontRecord fromPoints = recordFromFont(points);
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels, kept as a negative height like
    // the -17 above.
    EXPECT_EQ(fromPoints.height, -16);
    EXPECT_STREQ(fromPoints.faceName.data(), "Liberation Sans");
}

TEST_F(ToolDialogsTest, FixedPointsCancelRestoresAListNotYetRecorded) {
    Builder b;
    b.point(0, 0, 0);
    start(b);
    Builder pending;
    pending.point(4, 4, 4);
    pending.point(5, 5, 5);
    // Puts a list in place without recording it, so the current list (2 points) differs from the
    // last step (1 point). Cancel must return to the former.
    doc.installList(std::move(pending.list));
    {
        FixedPointsDialog d(doc, doc.currentList().at(1), {});
        setText(d, "1047", "9");
        click(d, "1046");
        d.reject();
    }
    EXPECT_TRUE(noStep());
    ASSERT_EQ(doc.currentList().size(), 2);
    // The 9 applied in the dialog must be gone from the pending list as well, which shows that the
    // dialog worked on a copy.
    EXPECT_DOUBLE_EQ(static_cast<const PointElement*>(doc.currentList().at(1))->position.x, 5.0);
}

// ---- parameter dialog -----------------------------------------------------------------------

// A parameter t (value 1 in [0, 10]) and a calculated number 2*t + 1 built on it.
struct ParameterFixture {
    // Both elements belong to the builder's list. The tests reach them by index in the document,
    // the parameter at 0 and the number at 1.
    ParameterElement* t = nullptr;
    CalculatedNumberElement* twice = nullptr;
};

// The expression text and its compiled codes and slots have to be set together, as they describe
// the same formula. The number depends on the parameter through its one parent, so 1 gives 3 and 5
// gives 11.
ParameterFixture parameterConstruction(Builder& b, double value = 1.0, double min = 0.0,
                                       double max = 10.0) {
    ParameterFixture f;
    f.t = b.add<ParameterElement>(ET_PARAMETER, {});
    f.t->value = value;
    f.t->min = min;
    f.t->max = max;
    // The name is stored with blanks and an equals sign, the form that stands in front of a value.
    // The dialog title has to reduce it to t.
    f.t->name = " t = ";
    f.twice = b.add<CalculatedNumberElement>(ET_CALCULATED_NUMBER, {f.t});
    CompiledExpression c;
    EXPECT_TRUE(compileExpression("2*a+1", "A", c));
    f.twice->expression = "2*a+1";
    f.twice->codes = c.codes;
    f.twice->slots = c.slots;
    return f;
}

// The cast is not checked, so the index has to be that of a parameter. The current list is looked
// up on each call, which gives the working copy while a dialog is open.
const ParameterElement& parameterAt(const Construction& doc, int i) {
    return static_cast<const ParameterElement&>(*doc.currentList().at(i));
}
double numberAt(const Construction& doc, int i) {
    return static_cast<const NumberElement&>(*doc.currentList().at(i)).value;
}

TEST_F(ToolDialogsTest, ParameterDialogShowsTitleFieldsAndSliderPosition) {
    Builder b;
    const ParameterFixture f = parameterConstruction(b, 2.5, 0.0, 10.0);
    start(b);
    ParameterDialog d(doc, *doc.currentList().at(0));
    EXPECT_EQ(d.windowTitle(), QString::fromStdString(textOf(20550) + " : t"));
    EXPECT_EQ(control<QLineEdit>(d, "1077")->text(), QStringLiteral("2.50"));
    EXPECT_EQ(control<QLineEdit>(d, "1079")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(control<QLineEdit>(d, "1078")->text(), QStringLiteral("10.00"));
    auto* slider = control<QSlider>(d, "1080");
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 500);
    // The slider has 500 steps from minimum to maximum, so 2.5 in the range 0 to 10 stands at 2.5
    // / 10 * 500 = 125.
    EXPECT_EQ(slider->value(), 125);
    (void)f;
}

TEST_F(ToolDialogsTest, AnUnnamedParametersDialogIsTitledWithoutTheSeparator) {
    for (const std::optional<std::string>& name :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("  "), std::optional<std::string>(" = ")}) {
        SCOPED_TRACE(name.value_or("(none)"));
        Builder b;
        parameterConstruction(b);
        // Replaces the name before the commit; nullopt stands for a parameter that has no name at
        // all.
        b.list.at(0)->name = name;
        start(b);
        ParameterDialog d(doc, *doc.currentList().at(0));
        // Without blanks and the equals sign nothing is left of any of the four names, so the
        // title ends without a colon.
        EXPECT_EQ(d.windowTitle(), QString::fromStdString(textOf(20550)));
    }
}

TEST_F(ToolDialogsTest, ParameterSliderMovesDependentsLiveAndCancelRestoresThem) {
    Builder b;
    parameterConstruction(b);
    start(b);
    ElementList* before = &doc.currentList();
    ASSERT_DOUBLE_EQ(numberAt(doc, 1), 3.0);
    {
        ParameterDialog d(doc, *doc.currentList().at(0));
        // Position 250 of 500 is the middle of 0 to 10, so the parameter becomes 5 and the
        // dependent number 2 * 5 + 1 = 11, all before OK.
        control<QSlider>(d, "1080")->setValue(250);
        // Live, on the working copy.
        EXPECT_NE(&doc.currentList(), before);
        EXPECT_DOUBLE_EQ(parameterAt(doc, 0).value, 5.0);
        EXPECT_DOUBLE_EQ(numberAt(doc, 1), 11.0);
        EXPECT_EQ(control<QLineEdit>(d, "1077")->text(), QStringLiteral("5.00"));
        d.reject();
    }
    EXPECT_TRUE(noStep());
    // Cancel swaps the original list object back in, so the old values return without being
    // computed again.
    EXPECT_EQ(&doc.currentList(), before);
    EXPECT_DOUBLE_EQ(parameterAt(doc, 0).value, 1.0);
    EXPECT_DOUBLE_EQ(numberAt(doc, 1), 3.0);
}

TEST_F(ToolDialogsTest, ParameterSliderThenOkIsOneStepThatUndoRestores) {
    Builder b;
    parameterConstruction(b);
    start(b);
    {
        ParameterDialog d(doc, *doc.currentList().at(0));
        control<QSlider>(d, "1080")->setValue(100);
        // The slider moves twice, to 2 and then to 8, yet only the final state is recorded. Undo
        // therefore goes straight back to 1.
        control<QSlider>(d, "1080")->setValue(400);
        d.accept();
        EXPECT_TRUE(d.recordedStep());
    }
    EXPECT_TRUE(addedStep());
    EXPECT_DOUBLE_EQ(parameterAt(doc, 0).value, 8.0);
    EXPECT_DOUBLE_EQ(numberAt(doc, 1), 17.0);
    doc.undo();
    EXPECT_DOUBLE_EQ(parameterAt(doc, 0).value, 1.0);
    EXPECT_DOUBLE_EQ(numberAt(doc, 1), 3.0);
}

TEST_F(ToolDialogsTest, ParameterMaxTypedAsExpressionIsStoredAtFullPrecision) {
    Builder b;
    parameterConstruction(b);
    start(b);
    {
        ParameterDialog d(doc, *doc.currentList().at(0));
        setText(d, "1078", "2*pi");
        // A field that does not evaluate keeps its value, silently.
        setText(d, "1079", "2*");
        d.accept();
    }
    EXPECT_TRUE(addedStep());
    // Compared exactly, because the bound must come from the expression and not from the two
    // decimals that a field shows, which would give 6.28.
    EXPECT_EQ(parameterAt(doc, 0).max, 2.0 * PI_CONSTANT);
    EXPECT_EQ(parameterAt(doc, 0).min, 0.0);
    EXPECT_TRUE(messages.shown.empty());
    ParameterDialog again(doc, *doc.currentList().at(0));
    EXPECT_EQ(control<QLineEdit>(again, "1078")->text(), QStringLiteral("6.28"));
}

TEST_F(ToolDialogsTest, ParameterFieldsThatDoNotEvaluateKeepTheirValuesSilently) {
    Builder b;
    parameterConstruction(b);
    start(b);
    {
        ParameterDialog d(doc, *doc.currentList().at(0));
        setText(d, "1077", "1/0");
        // The temporary string lives until the end of the full statement, so the pointer from
        // c_str() is valid throughout the call.
        setText(d, "1079", std::string(150, '1').c_str());
        setText(d, "1078", "c+1");
        d.accept();
        // None of the three entries has a usable value: a division by zero, a number of 150 digits
        // and a name without a value. OK then finds nothing changed.
        EXPECT_FALSE(d.recordedStep());
    }
    EXPECT_TRUE(noStep());
    EXPECT_DOUBLE_EQ(parameterAt(doc, 0).value, 1.0);
    EXPECT_DOUBLE_EQ(parameterAt(doc, 0).min, 0.0);
    EXPECT_DOUBLE_EQ(parameterAt(doc, 0).max, 10.0);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ToolDialogsTest, ParameterValueFieldAndUnchangedOk) {
    Builder b;
    parameterConstruction(b);
    start(b);
    {
        // Nothing touched: OK leaves no step.
        ParameterDialog d(doc, *doc.currentList().at(0));
        d.accept();
        EXPECT_FALSE(d.recordedStep());
    }
    EXPECT_TRUE(noStep());
    {
        ParameterDialog d(doc, *doc.currentList().at(0));
        // In these expressions sqr is the square root, not the square: sqr(16) / 2 = 4 / 2 = 2,
        // and the dependent number becomes 2 * 2 + 1 = 5.
        setText(d, "1077", "sqr(16)/2");
        d.accept();
    }
    EXPECT_TRUE(addedStep());
    EXPECT_DOUBLE_EQ(parameterAt(doc, 0).value, 2.0);
    EXPECT_DOUBLE_EQ(numberAt(doc, 1), 5.0);
}

TEST_F(ToolDialogsTest, ParameterSliderRangeFollowsTypedBoundsAndEqualBoundsKeepMin) {
    struct Case {
        double min, max;
        // A null pointer leaves the field as the dialog filled it; otherwise the text is entered
        // before the slider moves.
        const char* typedMin;
        const char* typedMax;
        int position;
        double expected;
    };
    const Case cases[] = {
        {0, 10, nullptr, nullptr, 500, 10.0},
        {10, 0, nullptr, nullptr, 100, 2.0}, // min above max: from the smaller end
        {0, 10, "-10", "10", 250, 0.0},      // typed bounds count before OK
        {3, 3, nullptr, nullptr, 400, 3.0},  // min = max: the value stays at min
        {0, 10, "4", "4", 77, 4.0},
    };
    for (const Case& c : cases) {
        // Each case gets a document of its own, so neither bounds nor history carry over from the
        // one before.
        Construction fresh;
        Builder b;
        parameterConstruction(b, 1.0, c.min, c.max);
        b.recompute();
        fresh.commitList(std::move(b.list));
        ParameterDialog d(fresh, *fresh.currentList().at(0));
        if (c.typedMin)
            setText(d, "1079", c.typedMin);
        if (c.typedMax)
            setText(d, "1078", c.typedMax);
        auto* slider = control<QSlider>(d, "1080");
        // QSlider reports only a change of value, so the slider is first put somewhere else.
        // Without that, a target equal to the starting position would do nothing.
        slider->setValue(c.position == 0 ? 1 : 0);
        slider->setValue(c.position);
        // For bounds 10 and 0 the count starts at the smaller end: 0 + 100 / 500 * 10 = 2. With
        // -10 and 10 typed in, position 250 gives -10 + 250 / 500 * 20 = 0.
        EXPECT_DOUBLE_EQ(parameterAt(fresh, 0).value, c.expected) << c.min << " " << c.max;
        d.reject();
    }
}

TEST_F(ToolDialogsTest, ParameterSweepGoesBackAndForthAndLeavesNoStepWithoutOk) {
    Builder b;
    parameterConstruction(b, 0.0, 0.0, 10.0);
    start(b);
    {
        ParameterDialog d(doc, *doc.currentList().at(0));
        auto* play = control<QPushButton>(d, "play");
        ASSERT_TRUE(play);
        // The caption at rest is remembered, since the button must show it again once the sweep is
        // stopped.
        const QString playSign = play->text();
        click(d, "play");
        EXPECT_TRUE(d.sweeping());
        // While it runs, the button shows that it stops it.
        EXPECT_NE(play->text(), playSign);
        // Half of the 5 s from end to end: half way up.
        d.advanceSweep(ParameterDialog::SWEEP_MS / 2);
        // Time is passed in through advanceSweep(), so the test does not wait for a timer and the
        // values are exact.
        EXPECT_DOUBLE_EQ(parameterAt(doc, 0).value, 5.0);
        EXPECT_DOUBLE_EQ(numberAt(doc, 1), 11.0);
        d.advanceSweep(ParameterDialog::SWEEP_MS / 2);
        EXPECT_DOUBLE_EQ(parameterAt(doc, 0).value, 10.0);
        // Then back down.
        d.advanceSweep(ParameterDialog::SWEEP_MS / 5);
        // A fifth of the way down from 10 is 2, which leaves 8. The turn at the top happens by
        // itself.
        EXPECT_DOUBLE_EQ(parameterAt(doc, 0).value, 8.0);
        click(d, "play");
        EXPECT_FALSE(d.sweeping());
        EXPECT_EQ(play->text(), playSign);
        d.advanceSweep(ParameterDialog::SWEEP_MS / 5);
        d.reject();
    }
    // The sweep changed only the working copy, so Cancel returns to the value 0 with no step in
    // the history.
    EXPECT_TRUE(noStep());
    EXPECT_DOUBLE_EQ(parameterAt(doc, 0).value, 0.0);
    EXPECT_DOUBLE_EQ(numberAt(doc, 1), 1.0);
}

TEST_F(ToolDialogsTest, EditParameterRunsTheDialogOnlyOnParameters) {
    Builder b;
    parameterConstruction(b);
    start(b);
    QtToolDialogs dialogs;
    int runs = 0;
    dialogs.setRunner([&](QDialog& d) {
        ++runs;
        EXPECT_EQ(d.objectName(), QStringLiteral("166"));
        setText(d, "1077", "7");
        d.accept();
    });
    // Element 1 is the calculated number and not a parameter, so the runner must not be called.
    dialogs.editParameter(doc, *doc.currentList().at(1));
    EXPECT_EQ(runs, 0);
    dialogs.editParameter(doc, *doc.currentList().at(0));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(addedStep());
    // The value 7 entered by the runner has reached the dependent number: 2 * 7 + 1 = 15.
    EXPECT_DOUBLE_EQ(numberAt(doc, 1), 15.0);
}

} // namespace
} // namespace kaln
