/*
 * Steps a construction through the step-by-step dialog and checks what the document holds at a
 * step, after Cancel and after OK. The dialog tests build a list with Builder and pass it to
 * start(), which recomputes and commits it, then notes its element types and the history count.
 * While the dialog is open, doc.currentList() is the shortened list on show, so results are
 * compared with that noted state. Questions go to a scripted message service whose answers must be
 * set before OK is pressed. The last test runs the command through a shell window instead.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSlider>

#include <string>
#include <vector>

#include "dialogs/step_by_step.h"
#include "document/construction.h"
#include "frame/commands.h"
#include "model/elements/compounds.h"
#include "services/language_table.h"
#include "support/builder.h"
#include "support/shell_fixture.h"

namespace kaln {
namespace {

using test::Builder;

// Reduces a list to its element types in order, so that two different list objects can be compared
// by content.
std::vector<int32_t> typesOf(const ElementList& list) {
    std::vector<int32_t> types;
    for (const Element* e = list.head(); e; e = e->next())
        types.push_back(e->type);
    return types;
}

// A failed ASSERT leaves only this helper: click() is then not called on null, but the calling
// test goes on.
void click(QWidget& dialog, const char* id) {
    auto* b = dialog.findChild<QPushButton*>(QString::fromLatin1(id));
    ASSERT_NE(b, nullptr) << "no button " << id;
    b->click();
}

class StepByStepTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(applicationLanguage().loadLanguage("English.lng"));
        installMessageService(&messages);
    }
    // The installed service is a member of the fixture, so it is taken out before that member is
    // destroyed.
    void TearDown() override { installMessageService(nullptr); }

    // Ten top-level elements: points, segments between them, one line.
    void tenElements() {
        Builder b;
        std::vector<Element*> points;
        // The points run from (0, 0, 0) to (4, 16, 0). With four segments and the line that makes
        // 5 + 4 + 1 = 10 steps: 1 to 5 are points, 6 to 9 segments, 10 the line.
        for (int i = 0; i < 5; ++i)
            points.push_back(b.point(i, i * i, 0));
        for (int i = 0; i < 4; ++i)
            b.add(ET_SEGMENT, {points[i], points[i + 1]});
        b.add(ET_LINE, {points[0], points[4]});
        start(b);
    }
    // The baseline is read after the commit, so steps already counts the starting list and a
    // change made by a test shows as steps + 1. The builder's list is moved away here and must not
    // be used afterwards.
    void start(Builder& b) {
        b.recompute();
        doc.commitList(std::move(b.list));
        startTypes = typesOf(doc.currentList());
        steps = doc.history().count();
    }

    test::ScriptedMessages messages;
    Construction doc;
    std::vector<int32_t> startTypes;
    std::size_t steps = 0;
};

TEST_F(StepByStepTest, StepsShowTheListUpToTheCurrentElementSelected) {
    tenElements();
    StepByStepDialog d(doc, false);
    EXPECT_EQ(d.total(), 10);
    EXPECT_EQ(d.step(), 1);
    // The document's own list is cut to the current step, here 1 element of 10.
    EXPECT_EQ(doc.currentList().countAll(), 1);
    EXPECT_TRUE(doc.currentList().head()->selected);
    EXPECT_EQ(d.windowTitle().toStdString(),
              typeName(applicationLanguage(), ET_FREE_POINT) + " (" + textOf(TXT_FIRST_STEP) + ")");

    click(d, "1053"); // >
    EXPECT_EQ(d.step(), 2);
    EXPECT_EQ(doc.currentList().countAll(), 2);
    EXPECT_FALSE(doc.currentList().head()->selected);
    EXPECT_TRUE(doc.currentList().tail()->selected);
    EXPECT_EQ(d.windowTitle().toStdString(), typeName(applicationLanguage(), ET_FREE_POINT));

    click(d, "1051"); // >|
    EXPECT_EQ(d.step(), 10);
    EXPECT_EQ(doc.currentList().countAll(), 10);
    EXPECT_EQ(d.windowTitle().toStdString(),
              typeName(applicationLanguage(), ET_LINE) + " (" + textOf(TXT_LAST_STEP) + ")");
    click(d, "1053"); // > at the end stays
    EXPECT_EQ(d.step(), 10);

    // Setting the slider from code moves the dialog like a drag. Step 7 is the second of the four
    // segments.
    d.findChild<QSlider*>(QStringLiteral("1050"))->setValue(7);
    EXPECT_EQ(d.step(), 7);
    EXPECT_EQ(doc.currentList().countAll(), 7);
    EXPECT_EQ(doc.currentList().tail()->type, ET_SEGMENT);

    click(d, "1052"); // |<
    EXPECT_EQ(d.step(), 1);
    click(d, "1054"); // < at the start stays
    EXPECT_EQ(d.step(), 1);
    // The slider follows the buttons too, so both ways of moving stay in agreement.
    EXPECT_EQ(d.findChild<QSlider*>(QStringLiteral("1050"))->value(), 1);
}

TEST_F(StepByStepTest, OneStepCaptionSaysFirstStep) {
    Builder b;
    b.point(0, 0, 0);
    start(b);
    StepByStepDialog d(doc, false);
    EXPECT_EQ(d.total(), 1);
    // The only step is both first and last; the caption for the first one wins.
    EXPECT_EQ(d.windowTitle().toStdString(),
              typeName(applicationLanguage(), ET_FREE_POINT) + " (" + textOf(TXT_FIRST_STEP) + ")");
}

TEST_F(StepByStepTest, CancelRestoresTheStartingListWithoutAStep) {
    tenElements();
    // The address is kept because Cancel must bring back this very list object, not an equal copy.
    const ElementList* startList = &doc.currentList();
    {
        StepByStepDialog d(doc, false);
        click(d, "1053");
        click(d, "1053");
        d.reject();
    }
    EXPECT_EQ(&doc.currentList(), startList);
    EXPECT_EQ(typesOf(doc.currentList()), startTypes);
    EXPECT_EQ(doc.history().count(), steps);
    EXPECT_TRUE(messages.questions.empty());
}

TEST_F(StepByStepTest, CancelRestoresAListNotYetInTheHistory) {
    tenElements();
    // An installed, unrecorded list (as a dialog of a tool leaves it) comes back too.
    doc.installList(ElementList::copyList(doc.currentList()));
    {
        StepByStepDialog d(doc, false);
        click(d, "1053");
        click(d, "2");
    }
    EXPECT_EQ(typesOf(doc.currentList()), startTypes);
    EXPECT_EQ(doc.currentList().countAll(), 10);
    EXPECT_EQ(doc.history().count(), steps);
}

TEST_F(StepByStepTest, OkAtStepThreeWithYesCutsAndOneUndoRestoresTen) {
    tenElements();
    // The answer has to be queued before OK, which asks its question at once.
    messages.answers = {MessageService::Answer::Yes};
    {
        StepByStepDialog d(doc, false);
        d.showStep(3);
        click(d, "1");
    }
    ASSERT_EQ(messages.questions.size(), 1u);
    EXPECT_EQ(messages.questions[0], textOf(TXT_DELETE_FOLLOWING_STEPS));
    // Yes drops elements 4 to 10 as one recorded step, so a single undo brings all ten back.
    EXPECT_EQ(doc.currentList().countAll(), 3);
    EXPECT_EQ(doc.history().count(), steps + 1);
    EXPECT_TRUE(doc.modified);
    doc.undo();
    EXPECT_EQ(doc.currentList().countAll(), 10);
    EXPECT_EQ(typesOf(doc.currentList()), startTypes);
}

TEST_F(StepByStepTest, OkAnsweredNoOrAtTheLastStepChangesNothing) {
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "last step" : "answered No");
        // Both rounds share one fixture. This call renews startTypes and steps, while the flag and
        // the questions have to be reset by hand after it.
        tenElements();
        doc.modified = false;
        messages.questions.clear();
        // In the last-step round this answer stays unused, since there is nothing to delete and no
        // question is asked.
        messages.answers = {MessageService::Answer::No};
        {
            StepByStepDialog d(doc, false);
            d.showStep(atEnd ? 10 : 4);
            click(d, "1");
        }
        EXPECT_EQ(messages.questions.size(), atEnd ? 0u : 1u);
        EXPECT_EQ(typesOf(doc.currentList()), startTypes);
        EXPECT_EQ(doc.history().count(), steps);
        EXPECT_FALSE(doc.modified);
    }
}

TEST_F(StepByStepTest, RegularPolygonIsOneStepWithItsVerticesAndFace) {
    Builder b;
    Element* v0 = b.point(1, 0, 0);
    Element* p = b.point(0, 0, 0);
    Element* q = b.point(0, 0, 1);
    Element* axis = b.add(ET_LINE, {p, q});
    for (auto& e : makeRegularPolygon(v0, axis, 5, {0, 0, 0x00C08000}, {1, 1, 0xFF}))
        b.list.append(std::move(e));
    b.point(3, 3, 3);
    start(b);
    const int all = doc.currentList().countAll(); // 4 + owner + 4 vertices + face + 1
    ASSERT_EQ(all, 4 + 1 + 4 + 1 + 1);

    messages.answers = {MessageService::Answer::Yes};
    StepByStepDialog d(doc, false);
    // The 11 elements make 6 steps: three points, the axis, the polygon and the last point. The
    // polygon's vertices and face have no steps of their own.
    EXPECT_EQ(d.total(), 6);
    d.showStep(5);
    EXPECT_EQ(d.current()->type, ET_REGULAR_POLYGON);
    // At step 5 the owner is current, but its sub-elements come along: 10 of 11 elements are
    // listed, and the tail is the face.
    EXPECT_EQ(doc.currentList().countAll(), all - 1);
    EXPECT_EQ(doc.currentList().tail()->type, ET_POLYGON);
    click(d, "1053");
    EXPECT_EQ(d.current()->type, ET_FREE_POINT);
    EXPECT_EQ(doc.currentList().countAll(), all);
    d.showStep(5);
    click(d, "1");
    EXPECT_EQ(doc.currentList().countAll(), all - 1);
    EXPECT_EQ(doc.currentList().tail()->type, ET_POLYGON);
}

TEST_F(StepByStepTest, HiddenElementsCountOnlyWhenShown) {
    Builder b;
    b.point(0, 0, 0)->visible = 0;
    b.point(1, 0, 0);
    start(b);
    {
        StepByStepDialog d(doc, false);
        EXPECT_EQ(d.total(), 1);
        // The hidden point before the shown one stays in the list.
        EXPECT_EQ(doc.currentList().countAll(), 2);
    }
    // With hidden elements counted, step 1 is the hidden point itself, so one element is listed
    // instead of two.
    StepByStepDialog d(doc, true);
    EXPECT_EQ(d.total(), 2);
    EXPECT_EQ(doc.currentList().countAll(), 1);
}

class StepByStepCommandTest : public test::ShellWindowTest {};

TEST_F(StepByStepCommandTest, OnlyHiddenElementsGiveTheEmptyTextAndNoDialog) {
    ASSERT_TRUE(frame->newDocument());
    Builder b;
    b.point(0, 0, 0)->visible = 0;
    b.recompute();
    doc()->commitList(std::move(b.list));
    frame->updateCommandStates();
    // A hidden element is enough to enable the command; that there is nothing to show turns up
    // only when it runs.
    ASSERT_TRUE(frame->isCommandEnabled(cmd::STEP_BY_STEP));
    const std::size_t before = steps();
    frame->runCommand(cmd::STEP_BY_STEP);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, textOf(TXT_LIST_EMPTY));
    EXPECT_EQ(answers.shown[0].icon, MessageService::Icon::Error);
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(frame->currentTool(), TOOL_SELECT);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace kaln
