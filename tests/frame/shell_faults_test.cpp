// Faults a new user found in the frame: radio marks, the current size and shape, the file
// dialogs' folder, dialog sizes, the properties dialog's captions and the toolbar buttons.

#include <gtest/gtest.h>

#include <QActionGroup>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "dialogs/calculator.h"
#include "dialogs/dialog_size.h"
#include "dialogs/help_window.h"
#include "dialogs/properties_dialog.h"
#include "dialogs/text_editor.h"
#include "dialogs/tool_dialogs.h"
#include "frame/commands.h"
#include "frame/main_frame.h"
#include "frame/tools_toolbar.h"
#include "model/elements/numbers.h"
#include "model/elements/texts.h"
#include "services/artwork.h"
#include "support/shell_fixture.h"

namespace kaln {
namespace {

// Drives the frame's commands, menus, dialogs and toolbars and checks what a user would see of
// them. Most tests fill a list with a Builder, commit it to a document, and then read check marks,
// captions or sizes from the widgets. Modal dialogs are measured from inside their own run, by a
// runner or a queued timer, and rejected there so that the test can go on. File dialogs take their
// replies from a queue in answers, which also records the paths they suggested.
class ShellFaultsTest : public test::ShellWindowTest {
  protected:
    void TearDown() override {
        // The base goes first, so the language changes back only after the fixture has done its
        // own clearing up. GoogleTest calls TearDown() after a failed assertion too, so a test
        // that stops halfway in Spanish does not pass that language on.
        test::ShellWindowTest::TearDown();
        applicationLanguage().loadLanguage("English.lng");
    }
};

TEST_F(ShellFaultsTest, ProjectionsShowRadioMarksForTheCurrentOne) {
    newShownDocument();
    QAction* central = action(cmd::CENTRAL_PROJECTION);
    QAction* parallel = action(cmd::PARALLEL_PROJECTION);
    // The null check comes first because isExclusive() is called through the pointer. An exclusive
    // group keeps one action checked at a time.
    ASSERT_TRUE(central->actionGroup() && central->actionGroup()->isExclusive());
    EXPECT_EQ(central->actionGroup(), parallel->actionGroup());
    // The starting projection is read and not assumed; the test then switches to whichever one is
    // not current, so both marks have to change.
    const bool startsCentral = doc()->view.projection == 0;
    EXPECT_EQ(central->isChecked(), startsCentral);
    EXPECT_EQ(parallel->isChecked(), !startsCentral);
    frame->runCommand(startsCentral ? cmd::PARALLEL_PROJECTION : cmd::CENTRAL_PROJECTION);
    EXPECT_EQ(central->isChecked(), !startsCentral);
    EXPECT_EQ(parallel->isChecked(), startsCentral);
}

TEST_F(ShellFaultsTest, SizeAndShapeMenusMarkTheSelectedElementsValues) {
    newShownDocument();
    test::Builder b;
    b.point(0, 0, 0)->size = 1;
    auto* p = b.point(1, 0, 0);
    // Differs from the first point's size of 1, so marks taken from the wrong element would be
    // noticed.
    p->size = 3;
    p->shape = 1;
    b.recompute();
    doc()->commitList(std::move(b.list));
    // The group of each submenu is its own, not the projections'.
    ASSERT_NE(action(cmd::SIZE_FIRST)->actionGroup(), nullptr);
    // The size commands are consecutive: SIZE_FIRST + i stands for size i, with i from 0 to 4.
    // Comparing the first with the last checks the two ends of the range.
    EXPECT_EQ(action(cmd::SIZE_FIRST)->actionGroup(), action(cmd::SIZE_FIRST + 4)->actionGroup());
    EXPECT_NE(action(cmd::SIZE_FIRST)->actionGroup(), action(cmd::SHAPE_SOLID)->actionGroup());
    EXPECT_NE(action(cmd::SHAPE_SOLID)->actionGroup(),
              action(cmd::CENTRAL_PROJECTION)->actionGroup());

    doc()->currentList().at(1)->selected = 1;
    // The selection flag was set directly on the element, not by a command, so this call is what
    // lets the menus learn of it.
    doc()->notifyRedraw();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(action(cmd::SIZE_FIRST + i)->isChecked(), i == 3) << i;
    EXPECT_FALSE(action(cmd::SHAPE_SOLID)->isChecked());
    EXPECT_TRUE(action(cmd::SHAPE_FLAT)->isChecked());

    // Command SIZE_FIRST + 2 has to store the value 2 in the selected element, replacing its 3.
    frame->runCommand(cmd::SIZE_FIRST + 2);
    ASSERT_EQ(doc()->currentList().at(1)->size, 2);
    // Selected again so that the check does not depend on whether the command keeps the selection.
    // The element is also fetched anew from the current list.
    doc()->currentList().at(1)->selected = 1;
    doc()->notifyRedraw();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(action(cmd::SIZE_FIRST + i)->isChecked(), i == 2) << i;

    // With nothing selected there is no value to show, so none of the five sizes may stay marked.
    doc()->currentList().setSelectionAll(false, ListScope::AllElements);
    doc()->notifyRedraw();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(action(cmd::SIZE_FIRST + i)->isChecked()) << i;
}

TEST_F(ShellFaultsTest, SaveAsBitmapStartsWhereTheLastSaveWent) {
    newShownDocument();
    ASSERT_TRUE(QDir(dir.path()).mkpath("elsewhere"));
    const std::string folder = tempPath("elsewhere");
    // The answer is queued before the command runs, because the command asks for the path while it
    // is running.
    answers.saveAnswers.push_back(folder + "/drawing.k3d");
    frame->runCommand(cmd::SAVE_AS);
    ASSERT_TRUE(answers.shown.empty());
    answers.saveAnswers.push_back({}); // cancelled
    frame->runCommand(cmd::SAVE_AS_BITMAP);
    // One suggestion is recorded for each dialog, even a cancelled one: index 0 is from Save As
    // and index 1 from the bitmap dialog.
    ASSERT_EQ(answers.saveSuggestions.size(), 2u);
    // absolutePath() drops the suggested file name and leaves its folder, while absoluteFilePath()
    // on the other side keeps the last part, which is the folder itself.
    EXPECT_EQ(QFileInfo(QString::fromStdString(answers.saveSuggestions[1])).absolutePath(),
              QFileInfo(QString::fromStdString(folder)).absoluteFilePath());

    // And a saved picture moves the next dialog there too.
    ASSERT_TRUE(QDir(dir.path()).mkpath("pictures"));
    answers.saveAnswers.push_back(tempPath("pictures") + "/shot");
    frame->runCommand(cmd::SAVE_AS_BITMAP);
    answers.saveAnswers.push_back({});
    frame->runCommand(cmd::SAVE_AS);
    // Two more dialogs have run, so index 2 is the bitmap dialog and index 3 the Save As whose
    // folder is checked.
    ASSERT_EQ(answers.saveSuggestions.size(), 4u);
    EXPECT_EQ(QFileInfo(QString::fromStdString(answers.saveSuggestions[3])).absolutePath(),
              QFileInfo(QString::fromStdString(tempPath("pictures"))).absoluteFilePath());
}

TEST_F(ShellFaultsTest, PropertiesDialogCaptionsTheShowNameBoxAndLabelsTheName) {
    test::Builder b;
    auto* p = b.point(0, 0, 0);
    b.recompute();
    Construction c;
    c.commitList(std::move(b.list));
    PropertiesDialog d(c, *c.currentList().at(0));
    (void)p;
    auto* showName = d.findChild<QCheckBox*>(QStringLiteral("1058"));
    auto* name = d.findChild<QLineEdit*>(QStringLiteral("1057"));
    ASSERT_TRUE(showName && name);
    EXPECT_FALSE(showName->text().isEmpty());
    bool labelled = false;
    // One label is enough: it must have the edit field as its buddy and show some text. The buddy
    // link is what ties a label to its field in Qt.
    for (QLabel* label : d.findChildren<QLabel*>())
        labelled = labelled || (label->buddy() == name && !label->text().isEmpty());
    EXPECT_TRUE(labelled);
}

// A window about to show (or shown) is wide enough for its contents and its whole title,
// and no empty strip lies below its lowest control.
void expectFitted(QWidget& w) {
    SCOPED_TRACE(w.objectName().toStdString() + " \"" + w.windowTitle().toStdString() + "\"");
    EXPECT_FALSE(w.windowTitle().isEmpty());
    EXPECT_GE(w.width(), titleWidth(w));
    EXPECT_GE(w.minimumWidth(), titleWidth(w)) << "the title may not be cut by resizing";
    EXPECT_GE(w.width(), w.minimumSizeHint().width());
    EXPECT_GE(w.height(), w.sizeHint().height());
    // Remembered because the function is called both for windows already open and for dialogs not
    // yet shown; the latter are hidden again at the end.
    const bool wasShown = w.isVisible();
    w.show();
    // The layout gives the children their final positions when the window is shown, so their
    // geometry is read only after these events have run.
    QApplication::processEvents();
    ASSERT_NE(w.layout(), nullptr);
    int lowest = 0;
    // Only direct children are measured, as their geometry is in the window's own coordinates.
    // Deeper ones are relative to their parent, and child windows to the screen.
    for (QWidget* child : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && !child->isWindow())
            lowest = std::max(lowest, child->geometry().bottom() + 1);
    // QRect::bottom() is the last row inside the rectangle, so a control at y 10 with height 20
    // gives 29 + 1 = 30. Below the lowest control only the layout's margin may remain, with one
    // pixel of tolerance: a height of 100, lowest 90 and margin 9 gives 10 against 10 and passes.
    EXPECT_LE(w.height() - lowest, w.layout()->contentsMargins().bottom() + 1);
    if (!wasShown)
        w.hide();
}

TEST_F(ShellFaultsTest, DialogsShowTheirWholeTitleAndNoEmptyStrip) {
    newShownDocument();
    test::Builder b;
    // The order of adding fixes the indices used below: the point is 0, the parameter 1 and the
    // text 2.
    b.point(0, 0, 0);
    auto* t = b.add<ParameterElement>(ET_PARAMETER, {});
    t->min = 0;
    t->max = 10;
    t->name = " t = ";
    b.add<TextElement>(ET_TEXT, {});
    b.recompute();
    doc()->commitList(std::move(b.list));
    frame->setHelpFolder(KALN_BUILT_HELP_DIR);
    for (const char* language : {"English.lng", "Spanish.lng"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(applicationLanguage().loadLanguage(language));
        QtToolDialogs dialogs(frame.get());
        std::vector<QString> shown;
        // The runner receives each dialog ready to run, notes its name and measures it, then
        // rejects it, so no user is needed and the calls below return as if cancelled.
        dialogs.setRunner([&](QDialog& d) {
            shown.push_back(d.objectName());
            expectFitted(d);
            if (qobject_cast<TextEditorDialog*>(&d) == nullptr) { // fixed: exactly its contents
                EXPECT_EQ(d.height(), d.sizeHint().height());
            }
            d.reject();
        });
        dialogs.askSideCount();
        dialogs.askSolid();
        Construction c;
        dialogs.runFixedPointsDialog(c, nullptr);
        dialogs.editParameter(*doc(), *doc()->currentList().at(1));
        dialogs.newText(*doc(), 10, 10);
        dialogs.editText(*doc(), *doc()->currentList().at(2));
        // Each of the six calls above must have opened one dialog, in that order, so index 3 is
        // the parameter dialog and index 4 the one for a new text.
        EXPECT_EQ(shown.size(), 6u);
        EXPECT_EQ(shown[3], QStringLiteral("166"));
        EXPECT_EQ(shown[4], QStringLiteral("149"));

        // The modal windows the frame's commands open.
        for (int command : {cmd::OPTIONS, cmd::STEP_BY_STEP}) {
            SCOPED_TRACE(command);
            bool ran = false;
            // runCommand() does not return while the modal window is open, so the check is queued
            // beforehand and runs inside that window's event loop.
            QTimer::singleShot(0, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                ASSERT_NE(modal, nullptr);
                ran = true;
                expectFitted(*modal);
                EXPECT_EQ(modal->height(), modal->sizeHint().height());
                // Ends the modal loop; without it runCommand() would keep waiting.
                static_cast<QDialog*>(modal)->reject();
            });
            frame->runCommand(command);
            // Catches a command that opened no modal window: the queued check would then not have
            // reached the line that sets ran.
            EXPECT_TRUE(ran);
        }

        // The calculator in both its modes, and the help window.
        for (bool parameterMode : {false, true}) {
            frame->toolDialogs().openCalculator(*doc(), parameterMode, nullptr);
            expectFitted(frame->calculator());
            EXPECT_EQ(frame->calculator().height(), frame->calculator().sizeHint().height());
            // The frame has one calculator for both modes, so it is hidden before it is opened
            // again in the other mode.
            frame->calculator().hide();
        }
        ASSERT_TRUE(frame->openHelp(-1));
        ASSERT_NE(frame->helpWindow(), nullptr);
        expectFitted(*frame->helpWindow());
        frame->helpWindow()->hide();
    }
}

TEST_F(ShellFaultsTest, ToolbarButtonsAreThirtyPixelsSquare) {
    EXPECT_EQ(ICON_SIZE, 30);
    for (QToolBar* bar : {static_cast<QToolBar*>(frame->menus().mainToolbar()),
                          static_cast<QToolBar*>(frame->menus().toolsToolbar())}) {
        EXPECT_EQ(bar->iconSize(), QSize(30, 30));
        // The cast gives null when the first action's widget is not a plain tool button, and the
        // search by object name then takes over.
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().front()));
        if (!button) // the tools toolbar holds its buttons as widgets of its own
            button = bar->findChild<QToolButton*>(QString::number(toolCommand(TOOL_SELECT)));
        ASSERT_NE(button, nullptr);
        // The size hint is checked, not the current size, so the result does not depend on the
        // toolbar having been laid out. A button may be larger than its 30 pixel icon but not
        // smaller.
        EXPECT_GE(button->sizeHint().width(), 30);
        EXPECT_GE(button->sizeHint().height(), 30);
    }
}

} // namespace
} // namespace kaln
