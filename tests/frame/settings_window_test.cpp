// The settings reach what they set: new documents, new elements, the list pane and the
// cursor message.

#include "support/shell_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <set>
#include <utility>

#include "dialogs/calculator.h"
#include "dialogs/fixed_points_dialog.h"
#include "dialogs/message_service.h"
#include "dialogs/options_sheet.h"
#include "dialogs/parameter_dialog.h"
#include "dialogs/properties_dialog.h"
#include "dialogs/recovery_dialog.h"
#include "dialogs/side_count_dialog.h"
#include "dialogs/step_by_step.h"
#include "dialogs/text_editor.h"
#include "dialogs/tool_dialogs.h"
#include "document/app_settings.h"
#include "frame/application.h"
#include "frame/commands.h"
#include "frame/list_pane.h"
#include "model/elements/numbers.h"
#include "services/text_keys.h"
#include "tools/construction_tools.h"

namespace kaln::test {
namespace {

// Runs the main frame and its dialogs and checks that settings arrive where they are used. The
// tests write values into the frame's own settings, or into a separate AppSettings saved to a
// MemorySettingsStore, then make documents, elements or further frames and read the outcome from
// them. Captions are checked against the loaded language file, which the dialogs and the checks
// both reach through shared state, so a language has to be loaded before a dialog is built. Window
// placement is tested by reading it back into a new frame, and by asking a live frame what it
// would save on exit.
class SettingsWindowTest : public ShellWindowTest {
  protected:
    // Walks from the head to the end of the list, so the result is the element that stands last,
    // or null when the list is empty. Callers check for null before they use it.
    Element* lastElement() const {
        Element* last = nullptr;
        for (Element* e = doc()->currentList().head(); e; e = e->next())
            last = e;
        return last;
    }
    // Sends a whole click through the view's event handling: a move, so that the tool knows the
    // cursor position, then press and release at the same point, so that it is no drag. The waits
    // let pending events run before the result is read.
    void clickCentre() {
        const QPoint p(view().width() / 2, view().height() / 2);
        mouse(&view(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        processFor(20);
        mouse(&view(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        // By Qt's convention the released button is named as the cause but is no longer among the
        // buttons held, hence NoButton as the last argument.
        mouse(&view(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        processFor(20);
    }
};

TEST_F(SettingsWindowTest, NewDocumentsAndElementsTakeTheCurrentValues) {
    // The reference points at the frame's live settings, so the assignments below change them in
    // place; settingsChanged() then tells the frame about them.
    SettingsValues& s = frame->appSettings().current();
    s.backgroundColour = 0x00203040;
    s.selectionColour = 0x00010203;
    s.antialiasing = 1;
    s.nameFont.colour = 0x00445566;
    s.nameFont.font.height = -20;
    // The three values are size, shape and colour, as the checks on the new point show: size 4,
    // shape 1, colour 0x00123456.
    s.appearance[EK_POINT] = {4, 1, 0x00123456};
    s.listBackground = 0x00808000;
    s.listFont.colour = 0x000000C0;
    frame->settingsChanged();

    // The document is made only after the change, because the test is about what a new document
    // picks up when it is created.
    newShownDocument();
    EXPECT_EQ(doc()->backgroundColour, 0x00203040u);
    EXPECT_EQ(doc()->selectionColour, 0x00010203u);
    EXPECT_EQ(doc()->antialiasing, 1);
    EXPECT_EQ(doc()->labelColour, 0x00445566u);
    EXPECT_EQ(doc()->labelFont.height, -20);

    frame->runCommand(5010);
    // Stops here if the command chose another tool, since the click below would then place
    // something else or nothing.
    ASSERT_EQ(frame->currentTool(), TOOL_FREE_POINT);
    clickCentre();
    Element* point = lastElement();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->kind, EK_POINT);
    EXPECT_EQ(point->colour, 0x00123456u);
    EXPECT_EQ(point->size, 4);
    EXPECT_EQ(point->shape, 1);

    auto* list = frame->listPane().findChild<QListWidget*>(QStringLiteral("constructionList"));
    ASSERT_NE(list, nullptr);
    // Stored colours hold blue, green and red from the high byte to the low one, while QColor
    // takes red first. So 0x00808000 is red 0, green 0x80, blue 0x80, and 0x000000C0 is a pure red
    // of 0xC0.
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(0x00, 0x80, 0x80));
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(0xC0, 0, 0));
}

TEST_F(SettingsWindowTest, TheBarsAndTheWindowComeBackAsTheyWereLeft) {
    newShownDocument();
    // Hiding the pane gives the bar state something to carry over that can be recognised in the
    // second frame.
    frame->listPane().hide();
    const AppSettings& saved = frame->settingsForExit();
    ASSERT_FALSE(saved.current().barState.empty());
    EXPECT_EQ(saved.current().window.showState, 1);
    // The settings go through a store and are loaded into a fresh object, so the test covers their
    // saved form and not just the values in memory.
    MemorySettingsStore store;
    saved.save(store);

    AppSettings read;
    read.load(store);
    CMainFrame second(read);
    placeMainFrame(second, second.settings());
    // isHidden() tells whether the pane itself was hidden. isVisible() would also be false merely
    // because the frame around it is not on the screen.
    EXPECT_TRUE(second.listPane().isHidden());
    EXPECT_FALSE(second.isMaximized());
    EXPECT_EQ(second.geometry().size(), normalRectangle(read.current().window).size());

    // With no settings at all the frame starts maximized, as it shows (what the window
    // manager makes of it: startup_window_test.cpp).
    AppSettings fresh;
    CMainFrame third(fresh);
    placeMainFrame(third, third.settings());
    third.showAtStart();
    EXPECT_TRUE(third.windowState().testFlag(Qt::WindowMaximized));
}

} // namespace
} // namespace kaln::test

namespace kaln::test {
namespace {

// Names that are the same in every language: the coordinates of the point dialogs and the
// calculator's keys, named by what they insert.
const std::set<std::string> LANGUAGE_FREE = {"x",   "y",  "z",   "sin", "cos", "tan", "arc",
                                             "log", "ln", "sqr", "abs", "int", "pi",  "C"};

// Looks at single QChar units, and isLetter() accepts accented letters as well as plain ones. An
// empty text or one such as "+" gives false.
bool hasLetter(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// Every caption of a window, as the language file gives it: nothing in another language.
// A caption of signs alone (arrows, operators) speaks no language; a tool button may show
// an abbreviation when its tooltip names it in full.
void expectCaptionsFromTheLanguage(QWidget& dialog) {
    SCOPED_TRACE(dialog.objectName().toStdString());
    // Collected anew on each call, because textOf() answers in the language loaded at that moment.
    std::set<std::string> texts;
    for (const TextKey key : TEXT_KEYS)
        texts.insert(textOf(key));
    // A caption passes if it has no letter, is in LANGUAGE_FREE, or equals one text of the
    // language as a whole. A known text with something added to it does not pass unless the longer
    // string is an entry too.
    auto expectText = [&](const QString& shown, const QString& what, const QWidget& w) {
        const std::string text = shown.toStdString();
        if (!hasLetter(shown) || LANGUAGE_FREE.count(text))
            return;
        EXPECT_TRUE(texts.count(text)) << what.toStdString() << " " << w.objectName().toStdString()
                                       << " says \"" << text << "\"";
    };
    int captions = 0;
    for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
        // Buttons without text, such as those with only an icon, have nothing to compare and do
        // not count as captions.
        if (b->text().isEmpty())
            continue;
        ++captions;
        // The tooltip alone decides here: if it is a text of the language, the button's own text
        // is not looked at. This lets a button named "Bold" show just "B".
        if (qobject_cast<const QToolButton*>(b) && texts.count(b->toolTip().toStdString()))
            continue;
        expectText(b->text(), QStringLiteral("button"), *b);
    }
    for (const QLabel* l : dialog.findChildren<QLabel*>())
        if (!l->text().isEmpty()) {
            ++captions;
            expectText(l->text(), QStringLiteral("label"), *l);
        }
    for (const QGroupBox* g : dialog.findChildren<QGroupBox*>()) {
        ++captions;
        expectText(g->title(), QStringLiteral("group"), *g);
    }
    // Without this a window whose children were not found would pass, as none of the loops would
    // have compared anything.
    EXPECT_GT(captions, 0);
}

TEST_F(SettingsWindowTest, TheDialogsSpeakTheProgramsLanguage) {
    // Two languages are needed: a caption written into the code in English can match the English
    // texts, but shows up once the Spanish ones are loaded.
    for (const char* language : {"English.lng", "Spanish.lng"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(applicationLanguage().loadLanguage(language));
        Construction doc;
        Builder b;
        Element* seg = b.add(ET_SEGMENT, {b.point(0, 0, 0), b.point(1, 0, 0)});
        auto* t = b.add<ParameterElement>(ET_PARAMETER, {});
        t->max = 10;
        b.recompute();
        // The list moves into doc, yet seg and t are used again for the dialogs below; they rely
        // on the elements themselves passing over, not copies of them.
        doc.installList(std::move(b.list));
        FixedPointsDialog points(doc, nullptr, {});
        // Controls carry their number as object name, so the button is found without depending on
        // its caption.
        auto* place = points.findChild<QPushButton*>(QStringLiteral("1046"));
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->text().toStdString(), textOf(TXT_PLACE_POINT));
        expectCaptionsFromTheLanguage(points);
        PropertiesDialog properties(doc, *seg);
        expectCaptionsFromTheLanguage(properties);
        SideCountDialog sides;
        expectCaptionsFromTheLanguage(sides);
        CBPropSheet sheet(*frame);
        for (int page = 0; page < sheet.tabs()->count(); ++page)
            sheet.tabs()->setCurrentIndex(page); // each page fills its controls when shown
        expectCaptionsFromTheLanguage(sheet);
        ParameterDialog parameter(doc, *t);
        expectCaptionsFromTheLanguage(parameter);
        StepByStepDialog steps(doc, false);
        expectCaptionsFromTheLanguage(steps);

        TextEditorDialog editor(doc, nullptr, 0, 0, {}, SettingsValues::builtIn().textFont);
        expectCaptionsFromTheLanguage(editor);
        // Bold, italic and underline show the initial of their name in the language.
        for (const auto& [command, key] :
             {std::pair{TextEditorDialog::BOLD, TXT_EDITOR_BOLD},
              std::pair{TextEditorDialog::ITALIC, TXT_EDITOR_ITALIC},
              std::pair{TextEditorDialog::UNDERLINE, TXT_EDITOR_UNDERLINE}}) {
            // The editor's actions are named by their command number, so the lookup works in
            // either language.
            auto* a = editor.findChild<QAction*>(QString::number(command));
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->toolTip().toStdString(), textOf(key));
            // Derived from the language text, not fixed: a name "Bold" must give "B", and another
            // language gives its own initial.
            EXPECT_EQ(a->iconText(), QString::fromStdString(textOf(key)).left(1).toUpper());
        }

        frame->toolDialogs().openCalculator(doc, false, nullptr);
        expectCaptionsFromTheLanguage(frame->calculator());
        // The calculator belongs to the frame and outlives this pass, so it is hidden before the
        // next language opens it again.
        frame->calculator().hide();

        // The recovery question after a crash.
        RecoveryDialog recovery({{"drawing", "2024-05-06 07:08", "/old/drawing.k3d"}}, nullptr);
        expectCaptionsFromTheLanguage(recovery);

        // The message boxes: a question and About.
        const auto question =
            makeMessageBox(MessageService::Icon::Question, textOf(TXT_SAVE_CHANGES_TO),
                           MessageButtons::YesNoCancel);
        // Must hold before the buttons are used, since QMessageBox::button() returns null for a
        // standard button that the box does not have.
        ASSERT_EQ(question->buttons().size(), 3);
        expectCaptionsFromTheLanguage(*question);
        EXPECT_EQ(question->button(QMessageBox::Yes)->text().toStdString(), textOf(TXT_YES));
        const auto about = makeMessageBox(MessageService::Icon::Information,
                                          CMainFrame::aboutText(), MessageButtons::Ok);
        EXPECT_EQ(about->button(QMessageBox::Ok)->text().toStdString(), textOf(TXT_OK));
        // The About text is only searched for this entry, not compared as a whole.
        EXPECT_NE(about->text().toStdString().find(textOf(TXT_ABOUT_LIBRARIES)), std::string::npos);
    }
    applicationLanguage().loadLanguage("English.lng");
}

TEST_F(SettingsWindowTest, TooltipsShowNoMnemonicAmpersand) {
    EXPECT_EQ(action(cmd::PRINT)->toolTip(), QStringLiteral("Print"));
    // A single ampersand marks the mnemonic and is dropped, while a doubled one stands for a real
    // ampersand and becomes one.
    EXPECT_EQ(withoutMnemonic(QStringLiteral("&Save && quit")), QStringLiteral("Save & quit"));
    for (const MainMenus::Bound& b : frame->menus().boundCommands()) {
        const QString tip = b.action->toolTip();
        // Each ampersand has to be part of a pair: "a && b" gives 2 and 1 * 2, which agree, while
        // "&Save" gives 1 and 0 and fails.
        EXPECT_EQ(tip.count(QLatin1Char('&')), tip.count(QStringLiteral("&&")) * 2)
            << b.command << " " << tip.toStdString();
    }
}

// A rectangle stored for another screen (mwLeft = mwTop = 3000, or mwRight = 2147483647)
// comes back on this one.
TEST_F(SettingsWindowTest, AStoredRectangleOffTheScreenIsBroughtBack) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The third value is the bottom and the fourth the right edge. The first rectangle is thus
    // 3800 - 3000 = 800 wide and 3600 - 3000 = 600 high; the second is 500 - 10 = 490 high and far
    // too wide.
    for (const WindowPlacement& stored : {WindowPlacement{3000, 3000, 3600, 3800, 1},
                                          WindowPlacement{10, 10, 500, 2147483647, 1}}) {
        MemorySettingsStore store;
        AppSettings written;
        written.current().window = stored;
        written.save(store);
        AppSettings read;
        read.load(store);
        // Loading must hand back the stored rectangle unchanged, so that bringing it onto the
        // screen is shown to be the work of placeMainFrame().
        ASSERT_EQ(read.current().window, stored);
        CMainFrame placed(read);
        placeMainFrame(placed, placed.settings());
        SCOPED_TRACE(stored.right);
        EXPECT_TRUE(available.contains(placed.geometry()))
            << placed.geometry().x() << ", " << placed.geometry().y();
        // Its own size where that fits, else the default.
        const QSize size = stored.right == 2147483647 ? QSize(690, 490) : QSize(800, 600);
        // The first rectangle keeps its 800 by 600 and is only moved; the second has a width that
        // cannot fit and comes back as 690 by 490.
        EXPECT_EQ(placed.geometry().size(), size);
    }
}

TEST_F(SettingsWindowTest, AMaximizedFrameIsSavedMaximized) {
    frame->showMaximized();
    // Gives the change of window state time to arrive before the settings are gathered.
    processFor(50);
    // showState is 3 for a maximized window and 1 for a normal one. Asking again after
    // showNormal() shows that the state is taken at each call and not kept from the first.
    EXPECT_EQ(frame->settingsForExit().current().window.showState, 3);
    frame->showNormal();
    processFor(50);
    EXPECT_EQ(frame->settingsForExit().current().window.showState, 1);
}

} // namespace
} // namespace kaln::test
