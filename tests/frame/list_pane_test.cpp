/*
 * Checks the construction list first as plain functions that turn an element list into text lines,
 * then as the pane widget that shows those lines, reports clicks and copies them. The tests build
 * a list, name its elements, mark them defined and compare complete lines, so numbering, spacing
 * and parent names are pinned together. Expected strings are spelled out in English, which is why
 * the fixture loads that language before a test body runs. The widget tests then move the list
 * into a construction and keep raw element pointers to compare with what the pane's signals
 * deliver.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QMouseEvent>

#include <string>
#include <vector>

#include "document/construction.h"
#include "frame/list_pane.h"
#include "model/elements/compounds.h"
#include "model/elements/numbers.h"
#include "services/language_table.h"
#include "support/builder.h"
#include "support/clipboard_lock.h"

namespace kaln {
namespace {

using test::Builder;

void named(Element* e, const char* name) {
    e->name = std::string(name);
}

// Sets the flag directly instead of computing the construction. An undefined element gets no line
// and takes no number, so this must run after the last element is added and before the lines are
// asked for.
void defineAll(ElementList& list) {
    for (Element* e = list.head(); e; e = e->next())
        e->defined = 1;
}

// Drops the dimmed flag, so that a whole listing can be compared at once and a mismatch prints all
// its lines.
std::vector<std::string> textsOf(const std::vector<ListPaneLine>& lines) {
    std::vector<std::string> texts;
    for (const auto& l : lines)
        texts.push_back(l.text);
    return texts;
}

class ListPaneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(applicationLanguage().loadLanguage("English.lng"))
            << "no English.lng in " << applicationLanguage().folder();
    }
    const LanguageTable& table() const { return applicationLanguage(); }
};

// A, B, an unnamed point, segment s, line l through A and the unnamed point, a square around
// l (owner, three vertices, face), the image of B under the central symmetry about A and a
// calculated number.
struct SmallConstruction {
    Builder b;
    Element* a;
    Element* bPoint;
    Element* square = nullptr;
    SmallConstruction() {
        a = b.point(0, 0, 0);
        named(a, "A");
        bPoint = b.point(1, 0, 0);
        named(bPoint, "B");
        Element* p = b.point(0, 0, 1);
        named(b.add(ET_SEGMENT, {a, bPoint}), "s");
        Element* l = b.add(ET_LINE, {a, p});
        named(l, "l");
        NewElements made = makeRegularPolygon(bPoint, l, 4, {}, {});
        for (auto& e : made) {
            Element* added = b.list.append(std::move(e));
            // Only the first element of the polygon, its owner, is remembered and later named. The
            // vertices and the face get no lines of their own, so the numbering goes from 6 for
            // the polygon straight to 7 for the symmetry.
            if (!square)
                square = added;
        }
        named(square, "q");
        named(b.add(ET_POINT_CENTRAL_SYMMETRY, {bPoint, a}), "B'");
        // It has no parents, so its line ends with the expression where other lines have the
        // bracketed names.
        auto* k = b.add<CalculatedNumberElement>(ET_CALCULATED_NUMBER, {});
        k->expression = "2*pi";
        named(k, "k");
        defineAll(b.list);
    }
};

TEST_F(ListPaneTest, LinesNameTypeNameAndParentsOfEveryTopLevelElement) {
    SmallConstruction c;
    const auto lines = listPaneLines(table(), c.b.list, false);
    const std::vector<std::string> expected{
        " 1. Free point A",
        " 2. Free point B",
        " 3. Free point",
        " 4. Segment s [ A,B ]",
        " 5. Line l [ A,_ ]",
        " 6. Regular polygon q [ B,l ]",
        " 7. Central symmetry (Point) B' [ B,A ]",
        " 8. Calculated number k 2*pi",
    };
    EXPECT_EQ(textsOf(lines), expected);
    for (const auto& l : lines)
        EXPECT_FALSE(l.dimmed) << l.text;
}

TEST_F(ListPaneTest, HiddenElementsKeepTheirNumberAndAreListedDimmedOnlyWithTheSwitch) {
    Builder b;
    Element* a = b.point(0, 0, 0);
    named(a, "A");
    Element* c = b.point(1, 0, 0);
    named(c, "C");
    // This point will be undefined. It stands third in the list, yet the segment after it is
    // numbered 3, because undefined elements are not counted even when hidden ones are listed.
    Element* undefinedPoint = b.point(2, 0, 0);
    named(b.add(ET_SEGMENT, {a, c}), "s");
    defineAll(b.list);
    // Cleared only after defineAll, which would otherwise set the third point's defined flag
    // again. The first point stays defined and is merely invisible, so it keeps number 1 although
    // its line is left out.
    a->visible = 0;
    undefinedPoint->defined = 0;

    EXPECT_EQ(textsOf(listPaneLines(table(), b.list, false)),
              (std::vector<std::string>{" 2. Free point C", " 3. Segment s [ A,C ]"}));

    const auto shown = listPaneLines(table(), b.list, true);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, " 1. Free point A");
    EXPECT_TRUE(shown[0].dimmed);
    EXPECT_EQ(shown[1].text, " 2. Free point C");
    EXPECT_FALSE(shown[1].dimmed);
    EXPECT_EQ(shown[2].text, " 3. Segment s [ A,C ]");

    // The row is an index into the lines as listed, not the printed number, so the same switch
    // must be passed as for the listing. Row 0 is C, numbered 2, without hidden elements and A
    // with them. Row 2 lies past the two visible lines and gives null.
    EXPECT_EQ(listPaneLineElement(b.list, 0, false), c);
    EXPECT_EQ(listPaneLineElement(b.list, 0, true), a);
    EXPECT_EQ(listPaneLineElement(b.list, 2, false), nullptr);
}

// The last line gets a line end too, and an empty list gives an empty string with no line end at
// all.
TEST_F(ListPaneTest, ClipboardTextDropsLeadingSpacesAndEndsEachLineWithThePlatformsLineEnd) {
    const std::string end = LINE_END;
    EXPECT_EQ(listPaneClipboardText({" 1. Free point A", " 12. Segment s [ A,B ]"}),
              "1. Free point A" + end + "12. Segment s [ A,B ]" + end);
#ifndef _WIN32
    EXPECT_EQ(end, "\n");
#endif
    EXPECT_EQ(listPaneClipboardText({}), "");
}

// The widget over a construction: the same lines, the switch, clicks and the clipboard.
class ListPaneWidgetTest : public ListPaneTest {
  protected:
    void SetUp() override {
        ListPaneTest::SetUp();
        Builder b;
        a = b.point(0, 0, 0);
        named(a, "A");
        c = b.point(1, 0, 0);
        named(c, "C");
        segment = b.add(ET_SEGMENT, {a, c});
        named(segment, "s");
        defineAll(b.list);
        a->visible = 0;
        // The local builder gives its list away here. The elements must keep their addresses
        // through the move, because a, c and segment are compared later with the pointers the pane
        // reports.
        doc.installList(std::move(b.list));
        pane.resize(300, 200);
        pane.setConstruction(&doc);
        pane.show();
        // Lets the pane be shown and laid out, since click() takes its position from the rows'
        // rectangles.
        QApplication::processEvents();
    }

    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int i = 0; i < pane.listBox()->count(); ++i)
            out.push_back(pane.listBox()->item(i)->text().toStdString());
        return out;
    }

    // Plays a click on the middle of a row, which must exist. A double click is sent as press,
    // release, double click, release, the sequence Qt delivers for a real one. Other types give a
    // single press and release.
    void click(int row, QEvent::Type type) {
        QListWidget* box = pane.listBox();
        const QPoint p = box->visualItemRect(box->item(row)).center();
        // The events go to the viewport because that is the widget of an item view that receives
        // the mouse. The held buttons are those down after the event, hence none on release.
        auto send = [&](QEvent::Type t, Qt::MouseButtons held) {
            QMouseEvent e(t, QPointF(p), box->viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton,
                          held, Qt::NoModifier);
            QApplication::sendEvent(box->viewport(), &e);
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        if (type == QEvent::MouseButtonDblClick) {
            send(QEvent::MouseButtonDblClick, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, Qt::NoButton);
        }
    }

    // Declared before the pane, so it is destroyed after it: the pane is given this object's
    // address.
    Construction doc;
    ConstructionListPane pane;
    Element* a = nullptr;
    Element* c = nullptr;
    Element* segment = nullptr;
};

TEST_F(ListPaneWidgetTest, PaneCarriesItsIdTitleAndMenuTexts) {
    EXPECT_EQ(pane.objectName(), "123");
    EXPECT_EQ(pane.windowTitle(), "Construction list");
    EXPECT_EQ(pane.showHiddenAction()->text(), "View hidden elements");
    EXPECT_EQ(pane.showHiddenAction()->data().toInt(), 32811);
    EXPECT_EQ(pane.copyAction()->text(), "Copy list to clipboard");
    EXPECT_EQ(pane.copyAction()->data().toInt(), 32812);
}

TEST_F(ListPaneWidgetTest, SwitchListsHiddenLinesDimmedAndChecksItsCommand) {
    EXPECT_EQ(rows(), (std::vector<std::string>{" 2. Free point C", " 3. Segment s [ A,C ]"}));
    EXPECT_FALSE(pane.showHiddenAction()->isChecked());

    pane.showHiddenAction()->trigger();
    EXPECT_TRUE(pane.showHidden());
    EXPECT_TRUE(pane.showHiddenAction()->isChecked());
    ASSERT_EQ(rows(), (std::vector<std::string>{" 1. Free point A", " 2. Free point C",
                                                " 3. Segment s [ A,C ]"}));
    // Row 0 is the invisible A and row 1 the visible C. The last check matters, since with equal
    // colours the two before it would prove nothing.
    QListWidget* box = pane.listBox();
    EXPECT_EQ(box->item(0)->foreground().color(), pane.dimmedColour());
    EXPECT_EQ(box->item(1)->foreground().color(), pane.textColour());
    EXPECT_NE(pane.dimmedColour(), pane.textColour());

    pane.showHiddenAction()->trigger();
    EXPECT_FALSE(pane.showHidden());
    EXPECT_FALSE(pane.showHiddenAction()->isChecked());
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(ListPaneWidgetTest, ClickingTheFirstLineReportsTheFirstListedElement) {
    std::vector<Element*> clicked, edited;
    QObject::connect(&pane, &ConstructionListPane::elementClicked,
                     [&](Element* e) { clicked.push_back(e); });
    QObject::connect(&pane, &ConstructionListPane::elementDoubleClicked,
                     [&](Element* e) { edited.push_back(e); });
    click(0, QEvent::MouseButtonPress);
    // A is hidden, so the first row stands for the second element of the list.
    EXPECT_EQ(clicked, std::vector<Element*>{c});
    EXPECT_TRUE(edited.empty());

    click(1, QEvent::MouseButtonDblClick);
    EXPECT_EQ(edited, std::vector<Element*>{segment});

    pane.setShowHidden(true);
    // Removes whatever the press and release inside the double click have added, so that only the
    // next click counts.
    clicked.clear();
    click(0, QEvent::MouseButtonPress);
    EXPECT_EQ(clicked, std::vector<Element*>{a});
}

TEST_F(ListPaneWidgetTest, RefreshFollowsTheCurrentListAndWaitsWhileHidden) {
    // Works on a copy whose tail, the segment, gets a new name, then installs it. The old element
    // pointers of the fixture are not used after this.
    ElementList next = ElementList::copyList(doc.currentList());
    next.tail()->name = std::string("t");
    doc.installList(std::move(next));
    pane.refresh();
    EXPECT_EQ(rows().back(), " 3. Segment t [ A,C ]");

    int hidden = 0;
    QObject::connect(&pane, &ConstructionListPane::hiddenByCommand, [&] { ++hidden; });
    pane.toggleShown();
    EXPECT_TRUE(pane.isHidden());
    EXPECT_EQ(hidden, 1);
    ElementList later = ElementList::copyList(doc.currentList());
    later.tail()->name = std::string("u");
    doc.installList(std::move(later));
    // While the pane is hidden, a refresh leaves the rows as they were: still t, although the
    // current list already says u.
    pane.refresh();
    EXPECT_EQ(rows().back(), " 3. Segment t [ A,C ]");

    // Showing the pane again catches up without another refresh call. The signal is for hiding
    // only, so its count stays at 1.
    pane.toggleShown();
    EXPECT_FALSE(pane.isHidden());
    EXPECT_EQ(rows().back(), " 3. Segment u [ A,C ]");
    EXPECT_EQ(hidden, 1);

    pane.setConstruction(nullptr);
    EXPECT_TRUE(rows().empty());
}

TEST_F(ListPaneWidgetTest, CopyPutsTheLinesOnTheClipboardAsSeparateLines) {
    ClipboardLock lock;
    QClipboard* clipboard = QApplication::clipboard();
    // Known old text, so that the comparison below fails if nothing is copied.
    clipboard->setText("stale");
    const std::string text = pane.copyAsText();
    EXPECT_EQ(text, std::string("2. Free point C") + LINE_END + "3. Segment s [ A,C ]" + LINE_END);
    EXPECT_EQ(clipboard->text().toStdString(), text);
    // A paste gives two lines, not one.
    EXPECT_EQ(clipboard->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 2);
}

} // namespace
} // namespace kaln
