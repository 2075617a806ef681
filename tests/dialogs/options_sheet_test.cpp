// The options sheet on the real main window: its pages and controls, what OK stores where,
// the defaults button, switching language, and the decimals reaching a measurement.

#include "support/shell_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include "dialogs/dialog_size.h"
#include "dialogs/options_sheet.h"
#include "dialogs/text_editor.h"
#include "dialogs/tool_dialogs.h"
#include "document/app_settings.h"
#include "frame/commands.h"
#include "frame/list_pane.h"
#include "model/elements/numbers.h"
#include "view/element_drawing.h"

namespace kaln::test {
namespace {

// Drives the options sheet by setting its controls directly, then compares the settings, the
// document or the next drawn element with what was chosen. Controls are found by object name,
// which is the decimal text of a numeric id. Calling accept() or reject() stands in for the
// closing buttons, except in the last test, where a timer answers the sheet while its command is
// running. Colours and fonts come from the frame's pickColour and pickFont callbacks, which have
// to be set before the button that asks for them is clicked. The loaded language lives outside the
// fixture, so TearDown puts English back for the test that follows.
class OptionsSheetTest : public ShellWindowTest {
  protected:
    void TearDown() override {
        // Every test ends in English, whatever it switched to.
        applicationLanguage().loadLanguage("English.lng");
        ShellWindowTest::TearDown();
    }
    // findChild() searches all descendants, so a control is found whichever page is in front. The
    // type counts too: an id that belongs to a widget of another class is reported as missing.
    template <class W> static W* control(QWidget* sheet, int id) {
        W* w = sheet->findChild<W*>(QString::number(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    // The index is the tab position, counted from 0, not the number in the page's object name.
    static void showPage(CBPropSheet& sheet, int index) { sheet.tabs()->setCurrentIndex(index); }
    // The button belongs to the sheet and not to a page, so show the page to be reset before
    // calling this.
    static void pressDefaults(CBPropSheet& sheet) { control<QPushButton>(&sheet, 125)->click(); }
    // Walks the chain to its tail, where the tests expect the newest element. An empty list gives
    // null, so callers assert on the result before using it.
    Element* lastElement() const {
        Element* last = nullptr;
        for (Element* e = doc()->currentList().head(); e; e = e->next())
            last = e;
        return last;
    }
    // Takes a point in the view's coordinates. The pointer first arrives with no button held, and
    // events are processed so that hover handling is done before the press. The release passes
    // Qt::NoButton as its last argument because nothing is held down any more.
    void click(QPoint p) {
        mouse(&view(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        processFor(20);
        mouse(&view(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        mouse(&view(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        processFor(20);
    }
    // Returns the live values, not a copy. A test that needs the state from before a sheet must
    // copy them first.
    SettingsValues& settings() { return frame->appSettings().current(); }
};

TEST_F(OptionsSheetTest, TheSheetHasItsThreePagesAndTheDefaultsButton) {
    EXPECT_TRUE(frame->isCommandEnabled(cmd::OPTIONS));
    CBPropSheet sheet(*frame);
    EXPECT_EQ(sheet.windowTitle().toStdString(), textOf(30000));
    ASSERT_EQ(sheet.tabs()->count(), 3);
    // Listed in tab order and paired by index with tabTexts: CProp3Opc is the second tab, so its
    // text 30400 comes before 30200.
    const char* names[] = {"CProp1Opc", "CProp3Opc", "CProp2Opc"};
    const int tabTexts[] = {30001, 30400, 30200};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sheet.tabs()->widget(i)->objectName().toStdString(), names[i]);
        EXPECT_EQ(sheet.tabs()->tabText(i).toStdString(), textOf(tabTexts[i]));
    }
    auto* defaults = control<QPushButton>(&sheet, 125);
    auto* ok = control<QPushButton>(&sheet, 1);
    EXPECT_EQ(defaults->text().toStdString(), textOf(30051));
    // The cast drops the fraction: an OK button with a hint of 80 gives 126.4, so the defaults
    // button must be 126 wide.
    EXPECT_EQ(defaults->width(), static_cast<int>(1.58 * ok->sizeHint().width()));
    // Looking for plain QWidget lets one loop cover buttons, boxes and lists alike, and the
    // streamed id tells which one is absent.
    for (int id : {1000, 1061, 1062, 1018, 1065, 1066, 1021, 1019, 1020, 1011, 1041,
                   1045, 1073, 1042, 1043, 1030, 1027, 1029, 1068, 1070, 1031, 1032,
                   1033, 1034, 1035, 1023, 1025, 1036, 1038, 1039, 1076})
        EXPECT_NE(sheet.findChild<QWidget*>(QString::number(id)), nullptr) << id;
}

// No document exists while the sheet is open, so the choices can only land in the settings. The
// document is created after OK and must pick them up from there.
TEST_F(OptionsSheetTest, WithoutADocumentTheColoursAndAntialiasingGoToNewDocuments) {
    frame->pickColour = [](uint32_t) { return std::optional<uint32_t>(0x00332211); };
    CBPropSheet sheet(*frame);
    EXPECT_TRUE(control<QCheckBox>(&sheet, 1018)->isChecked());
    EXPECT_FALSE(control<QCheckBox>(&sheet, 1018)->isEnabled());
    control<QPushButton>(&sheet, 1000)->click();
    showPage(sheet, 1);
    // Page 3 without a document changes only the decimals.
    EXPECT_FALSE(control<QComboBox>(&sheet, 1070)->isEnabled());
    control<QComboBox>(&sheet, 1068)->setCurrentIndex(6);
    showPage(sheet, 2);
    EXPECT_TRUE(control<QCheckBox>(&sheet, 1025)->isChecked());
    control<QCheckBox>(&sheet, 1023)->setChecked(true);
    sheet.accept();
    EXPECT_EQ(settings().backgroundColour, 0x00332211u);
    EXPECT_EQ(settings().antialiasing, 1);
    EXPECT_EQ(settings().decimals, 6);
    newShownDocument();
    EXPECT_EQ(doc()->backgroundColour, 0x00332211u);
    EXPECT_EQ(doc()->antialiasing, 1);
}

TEST_F(OptionsSheetTest, OkChangesWhatTheNextNewElementLooksLike) {
    newShownDocument();
    frame->pickColour = [](uint32_t) { return std::optional<uint32_t>(0x00654321); };
    {
        CBPropSheet sheet(*frame);
        showPage(sheet, 2);
        auto* category = control<QComboBox>(&sheet, 1032);
        ASSERT_EQ(category->count(), 14);
        EXPECT_EQ(category->itemText(0).toStdString(), textOf(50100)); // points
        category->setCurrentIndex(0);
        // List positions are stored as they stand: index 4 becomes size 4 and index 1 becomes
        // shape 1 on the point drawn below.
        control<QComboBox>(&sheet, 1033)->setCurrentIndex(4);
        control<QComboBox>(&sheet, 1034)->setCurrentIndex(1);
        control<QPushButton>(&sheet, 1035)->click();
        // Polygons have neither size nor shape.
        category->setCurrentIndex(8);
        EXPECT_FALSE(control<QComboBox>(&sheet, 1033)->isEnabled());
        EXPECT_EQ(control<QComboBox>(&sheet, 1033)->count(), 0);
        EXPECT_FALSE(control<QComboBox>(&sheet, 1034)->isEnabled());
        sheet.accept();
    }
    // One click completes this tool, so the point is already the last element when it is looked
    // up.
    frame->runCommand(5010);
    click(QPoint(view().width() / 2, view().height() / 2));
    Element* point = lastElement();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->kind, EK_POINT);
    EXPECT_EQ(point->size, 4);
    EXPECT_EQ(point->shape, 1);
    EXPECT_EQ(point->colour, 0x00654321u);
}

TEST_F(OptionsSheetTest, CancelKeepsEverything) {
    newShownDocument();
    // This has to be a copy. A reference would follow the live settings and compare equal even if
    // the rejected sheet had changed them.
    const SettingsValues before = settings();
    frame->pickColour = [](uint32_t) { return std::optional<uint32_t>(0x00010101); };
    CBPropSheet sheet(*frame);
    control<QPushButton>(&sheet, 1019)->click();
    showPage(sheet, 2);
    control<QPushButton>(&sheet, 1035)->click();
    sheet.reject();
    EXPECT_EQ(settings().listBackground, before.listBackground);
    EXPECT_EQ(settings().appearance[1].colour, before.appearance[1].colour);
}

// The values are first changed by hand so that a reset can be seen. One OK then stores what was
// reset on the first and the third tab, while the second tab has to leave the decimals at 7.
TEST_F(OptionsSheetTest, DefaultsRestoreTheBuiltInValues) {
    SettingsValues& s = settings();
    s.listBackground = 0x00111111;
    s.messageFont.colour = 0x00222222;
    s.adaptMessageColour = 0;
    s.backgroundColour = 0x00333333;
    s.appearance[3] = {0, 1, 0x00444444};
    s.numberFont.colour = 0x00555555;
    s.antialiasing = 1;
    s.decimals = 7;
    // The fields above were written straight into the live settings, so the window is told of the
    // change before a sheet is built from them.
    frame->settingsChanged();
    CBPropSheet sheet(*frame);
    pressDefaults(sheet);
    showPage(sheet, 1);
    pressDefaults(sheet); // no document: page 3's defaults change nothing
    EXPECT_EQ(control<QComboBox>(&sheet, 1068)->currentIndex(), 7);
    showPage(sheet, 2);
    pressDefaults(sheet);
    sheet.accept();
    const SettingsValues& d = frame->appSettings().defaults();
    EXPECT_EQ(s.listBackground, d.listBackground);
    EXPECT_EQ(s.messageFont, d.messageFont);
    EXPECT_EQ(s.adaptMessageColour, 1);
    EXPECT_EQ(s.backgroundColour, d.backgroundColour);
    EXPECT_EQ(s.appearance[3].colour, d.appearance[3].colour);
    EXPECT_EQ(s.appearance[3].size, d.appearance[3].size);
    EXPECT_EQ(s.numberFont, d.numberFont);
    EXPECT_EQ(s.antialiasing, 0);
    EXPECT_EQ(s.decimals, 7);
    // The restored appearance must also be visible through the tools' own defaults(), not only in
    // the settings.
    EXPECT_EQ(frame->tools().defaults().appearance[3].colour, d.appearance[3].colour);
}

TEST_F(OptionsSheetTest, TheViewPageEditsTheActiveConstruction) {
    newShownDocument();
    // Cleared here so that a true value later on can only come from the sheet.
    doc()->modified = false;
    {
        CBPropSheet sheet(*frame);
        showPage(sheet, 1);
        EXPECT_EQ(control<QLineEdit>(&sheet, 1073)->text(), QStringLiteral("1"));
        EXPECT_EQ(control<QComboBox>(&sheet, 1070)->currentIndex(), 1); // DEG
        sheet.accept();
    }
    EXPECT_FALSE(doc()->modified) << "nothing changed";
    struct Case {
        const char* typed;
        double length;
    };
    // The cases run in order on one document, each starting from the length the previous one left:
    // 1, then 0.5, then 0.01. A decimal comma is accepted, 0.001 is raised to 0.01, and text that
    // is no number ends at 0.01, which is also the length already in place.
    for (const Case& k : {Case{"0,5", 0.5}, Case{"0.001", 0.01}, Case{"many", 0.01}}) {
        CBPropSheet sheet(*frame);
        showPage(sheet, 1);
        control<QLineEdit>(&sheet, 1073)->setText(QString::fromLatin1(k.typed));
        control<QComboBox>(&sheet, 1070)->setCurrentIndex(0);
        control<QRadioButton>(&sheet, 1043)->setChecked(true);
        // The list counts from 0 but the stored speed does not: index 2 is expected below as
        // rotation speed 3.
        control<QComboBox>(&sheet, 1027)->setCurrentIndex(2);
        sheet.accept();
        EXPECT_DOUBLE_EQ(doc()->view.axesLength, k.length) << k.typed;
    }
    EXPECT_TRUE(doc()->modified);
    EXPECT_EQ(doc()->angleUnit, Radians);
    EXPECT_EQ(doc()->view.projection, 1);
    EXPECT_EQ(doc()->view.rotationSpeed, 3);
    EXPECT_EQ(axesLengthText(0.5), "0.5");
    // The text is rounded, here to eight significant digits, while 0.5 above gets no padding
    // zeros.
    EXPECT_EQ(axesLengthText(123.456789012), "123.45679");
}

TEST_F(OptionsSheetTest, TheNamesFontGoesToTheConstructionUnlessTicked) {
    newShownDocument();
    FontRecord big;
    big.height = -30;
    frame->pickFont = [&](const FontRecord&) { return std::optional<FontRecord>(big); };
    frame->pickColour = [](uint32_t) { return std::optional<uint32_t>(0x00ABCDEF); };
    // Copied before the sheet opens, to prove that without the tick the settings keep their old
    // names font.
    const ColouredFont stored = settings().nameFont;
    {
        CBPropSheet sheet(*frame);
        showPage(sheet, 2);
        control<QComboBox>(&sheet, 1038)->setCurrentIndex(2);
        EXPECT_TRUE(control<QCheckBox>(&sheet, 1076)->isEnabled());
        // One click asks for the font and then its colour too, so both callbacks must be set. The
        // height and the colour checked below come from this single press.
        control<QPushButton>(&sheet, 1039)->click();
        sheet.accept();
    }
    EXPECT_EQ(doc()->labelFont.height, -30);
    EXPECT_EQ(doc()->labelColour, 0x00ABCDEFu);
    EXPECT_EQ(settings().nameFont, stored);
    {
        CBPropSheet sheet(*frame);
        showPage(sheet, 2);
        control<QComboBox>(&sheet, 1038)->setCurrentIndex(2);
        // No font is picked this time. Ticking the box is enough for OK to carry the
        // construction's current font, height -30, into the settings.
        control<QCheckBox>(&sheet, 1076)->setChecked(true);
        sheet.accept();
    }
    EXPECT_EQ(settings().nameFont.font.height, -30);
}

TEST_F(OptionsSheetTest, TheTextsFontChosenInTheSheetIsWhatTheNextNewTextStartsIn) {
    newShownDocument();
    FontRecord chosen;
    chosen.height = -20; // 15 pt
    chosen.weight = 700;
    chosen.italic = 1;
    chosen.faceName = {'C', 'o', 'u', 'r', 'i', 'e', 'r'};
    frame->pickFont = [&](const FontRecord&) { return std::optional<FontRecord>(chosen); };
    frame->pickColour = [](uint32_t) { return std::optional<uint32_t>(0x00336699); };
    {
        CBPropSheet sheet(*frame);
        showPage(sheet, 2);
        control<QComboBox>(&sheet, 1038)->setCurrentIndex(0); // texts
        control<QPushButton>(&sheet, 1039)->click();
        sheet.accept();
    }
    ASSERT_EQ(settings().textFont.font, chosen);
    QTextCharFormat started;
    // The runner takes the place of showing the tool's dialog. It reads the format while the
    // editor still exists, then rejects the dialog. If no text editor came up, started would keep
    // its empty format and the checks below would fail.
    frame->toolDialogs().setRunner([&](QDialog& d) {
        if (auto* editor = qobject_cast<TextEditorDialog*>(&d))
            started = editor->editor()->currentCharFormat();
        d.reject();
    });
    frame->runCommand(5900);
    click(QPoint(view().width() / 3, view().height() / 3));
    EXPECT_EQ(started.fontFamilies().toStringList().value(0), QStringLiteral("Courier"));
    // The height of -20 is in pixels and the size in points: 20 * 72 / 96 = 15.
    EXPECT_EQ(started.fontPointSize(), 15.0);
    EXPECT_GE(started.fontWeight(), 700);
    EXPECT_TRUE(started.fontItalic());
    // The stored colour has red in its lowest byte: 0x00336699 splits into red 0x99, green 0x66
    // and blue 0x33.
    EXPECT_EQ(started.foreground().color(), QColor(0x99, 0x66, 0x33));
}

TEST_F(OptionsSheetTest, ChoosingSpanishReTextsTheMenusAtOnceAndBack) {
    newShownDocument();
    auto chooseLanguage = [&](const std::string& name) {
        CBPropSheet sheet(*frame);
        auto* list = control<QComboBox>(&sheet, 1011);
        // Languages are looked up by the name shown in the list, so the test does not depend on
        // their order. "English" has to be found under that name even while Spanish is loaded.
        const int i = list->findText(QString::fromStdString(name));
        // A failed ASSERT leaves only this lambda, not the test, so the checks after the call
        // still run.
        ASSERT_GE(i, 0) << name;
        list->setCurrentIndex(i);
        sheet.accept();
    };
    const QString englishFile = frame->menus().topMenu(10000)->title();
    chooseLanguage("español");
    EXPECT_EQ(applicationLanguage().loadedFileName(), "Spanish.lng");
    EXPECT_EQ(frame->menus().topMenu(10000)->title(), QStringLiteral("&Archivo"));
    EXPECT_TRUE(action(cmd::NEW)->text().startsWith(QStringLiteral("Nuevo")));
    // textOf() reads whichever language is loaded now, so this fails if the tooltip was left in
    // the old one.
    EXPECT_EQ(action(cmd::NEW)->toolTip().toStdString(), textOf(10001));
    EXPECT_EQ(frame->listPane().windowTitle().toStdString(), textOf(60000));
    chooseLanguage("English");
    EXPECT_EQ(frame->menus().topMenu(10000)->title(), englishFile);
    EXPECT_TRUE(action(cmd::NEW)->text().startsWith(QStringLiteral("New")));
}

// Sized as its command sizes it, the sheet shows every choice of every list whole, on every
// page and for every category of elements ("Very large" was cut to "Very larg").
TEST_F(OptionsSheetTest, EveryListShowsItsChoicesWhole) {
    newShownDocument();
    for (const char* language : {"English.lng", "Spanish.lng"}) {
        SCOPED_TRACE(language);
        // Loaded before the sheet is built, so that both its texts and its fitted size belong to
        // this language.
        ASSERT_TRUE(applicationLanguage().loadLanguage(language));
        CBPropSheet sheet(*frame);
        fitToContentsAndTitle(sheet);
        sheet.show();
        for (int page = 0; page < sheet.tabs()->count(); ++page) {
            sheet.tabs()->setCurrentIndex(page);
            processFor(20);
            // Only a page that holds list 1032 has categories to step through. On the others this
            // is null and the lists are measured once.
            auto* category =
                sheet.tabs()->widget(page)->findChild<QComboBox*>(QStringLiteral("1032"));
            const int categories = category ? category->count() : 1;
            for (int c = 0; c < categories; ++c) {
                if (category)
                    category->setCurrentIndex(c);
                // Lets the refilled lists settle before they are measured.
                processFor(10);
                for (QComboBox* list : sheet.tabs()->widget(page)->findChildren<QComboBox*>()) {
                    if (!list->isVisible())
                        continue;
                    for (int i = 0; i < list->count(); ++i) {
                        const int needed = list->fontMetrics().horizontalAdvance(list->itemText(i));
                        // The text's room: the list less its frame and arrow.
                        QStyleOptionComboBox option;
                        // Copies the list's rectangle and state into the option, which the style
                        // needs to work out where the edit field lies.
                        option.initFrom(list);
                        const QRect room = list->style()->subControlRect(
                            QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
                        EXPECT_GE(room.width(), needed)
                            << "list " << list->objectName().toStdString() << " cuts \""
                            << list->itemText(i).toStdString() << "\"";
                    }
                }
            }
        }
    }
    applicationLanguage().loadLanguage("English.lng");
}

// Qt's own dialogs (colour, font, file) speak the chosen language too: Qt's translations
// follow the language file.
TEST_F(OptionsSheetTest, QtsOwnDialogsFollowTheChosenLanguage) {
    struct Said {
        const char* context;
        const char* english;
    };
    const Said said[] = {{"QColorDialog", "&Add to Custom Colors"},
                         {"QFontDialog", "&Font"},
                         {"QFileDialog", "Look in:"}};
    // The comparison is exact, including the & of a shortcut, and covers buttons as well as labels
    // because the three texts do not all sit on the same kind of widget.
    auto shownIn = [](QWidget& dialog, const QString& text) {
        for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
            if (b->text() == text)
                return true;
        for (const QLabel* l : dialog.findChildren<QLabel*>())
            if (l->text() == text)
                return true;
        return false;
    };
    // Builds fresh dialogs on each call, since each set must take its texts from the language
    // loaded at that moment. The order must match said[], because the two are paired by index.
    auto dialogs = [] {
        std::vector<std::unique_ptr<QWidget>> made;
        made.push_back(std::make_unique<QColorDialog>());
        made.push_back(std::make_unique<QFontDialog>());
        auto file = std::make_unique<QFileDialog>();
        // A native file dialog would have no Qt labels to search, so Qt's own widgets are asked
        // for.
        file->setOption(QFileDialog::DontUseNativeDialog);
        made.push_back(std::move(file));
        return made;
    };
    ASSERT_TRUE(applicationLanguage().loadLanguage("Spanish.lng"));
    std::vector<std::unique_ptr<QWidget>> spanish = dialogs();
    for (std::size_t i = 0; i < std::size(said); ++i) {
        SCOPED_TRACE(said[i].context);
        const QString translated = QCoreApplication::translate(said[i].context, said[i].english);
        // translate() hands back the source text when it finds no translation. Equal texts
        // therefore mean that Qt's Spanish is not loaded, and the check on the dialog would prove
        // nothing.
        EXPECT_NE(translated, QString::fromLatin1(said[i].english)) << "no Spanish from Qt";
        EXPECT_TRUE(shownIn(*spanish[i], translated)) << translated.toStdString();
        EXPECT_FALSE(shownIn(*spanish[i], QString::fromLatin1(said[i].english)));
    }
    ASSERT_TRUE(applicationLanguage().loadLanguage("English.lng"));
    std::vector<std::unique_ptr<QWidget>> english = dialogs();
    for (std::size_t i = 0; i < std::size(said); ++i)
        EXPECT_TRUE(shownIn(*english[i], QString::fromLatin1(said[i].english))) << said[i].context;
}

// The real sheet, run from its command: the decimals chosen there are the ones a measurement
// made next is drawn with.
TEST_F(OptionsSheetTest, TheDecimalsChosenInTheRealSheetReachTheNextMeasurement) {
    newShownDocument();
    const QPoint a(view().width() / 3, view().height() * 2 / 3);
    const QPoint b(view().width() * 2 / 3, view().height() * 2 / 3);
    // Two clicks with this tool leave something at a and b for the measuring tool 5210 to pick.
    // The same two points are used again for the second measurement.
    frame->runCommand(5015);
    click(a);
    click(b);
    frame->runCommand(5210);
    click(a);
    click(b);
    auto* before = dynamic_cast<NumberElement*>(lastElement());
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->decimals, 2);

    // A tool holding a pick starts again from the selection tool.
    frame->runCommand(5015);
    click(a);
    // Makes sure a pick really is pending, otherwise finding none after the sheet would say
    // nothing.
    ASSERT_EQ(frame->tools().pickState().picks.size(), 1u);

    bool ran = false;
    // The command below does not return until the sheet is closed, so the answer is queued first
    // and runs inside the sheet's own event loop. There the sheet is the active modal widget.
    // Capturing by reference works because the test is still waiting in runCommand().
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<CBPropSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        // An ASSERT in here ends only the lambda, so this flag tells the test that the sheet was
        // found.
        ran = true;
        sheet->tabs()->setCurrentIndex(1);
        sheet->findChild<QComboBox*>(QStringLiteral("1068"))->setCurrentIndex(5);
        sheet->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    frame->runCommand(cmd::OPTIONS);
    ASSERT_TRUE(ran);
    EXPECT_EQ(frame->currentTool(), TOOL_SELECT) << "the sheet restarts the tools";
    EXPECT_TRUE(frame->tools().pickState().picks.empty());
    EXPECT_EQ(settings().decimals, 5);

    frame->runCommand(5210);
    click(a);
    click(b);
    auto* after = dynamic_cast<NumberElement*>(lastElement());
    ASSERT_NE(after, nullptr);
    // Guards against reading the first measurement again if the second one was never made.
    ASSERT_NE(after, before);
    EXPECT_EQ(after->decimals, 5);
    const std::string text = numberLabelText(*after, "");
    const std::size_t point = text.find_last_of(".,");
    ASSERT_NE(point, std::string::npos) << text;
    // Counts the characters after the last separator: for "7.12345" the size is 7 and the
    // separator is at 1, so 7 - 1 - 1 = 5.
    EXPECT_EQ(text.size() - point - 1, 5u) << text;
    // The measurement already there keeps its own decimals.
    EXPECT_EQ(before->decimals, 2);
}

} // namespace
} // namespace kaln::test
