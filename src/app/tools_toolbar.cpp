#include "app/tools_toolbar.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

#include <cmath>
#include <numbers>

#include "app/menus.h"

namespace kaln {

const std::vector<ToolsToolbarButton>& toolsToolbarButtons() {
    static const std::vector<ToolsToolbarButton> buttons = {
        {TOOL_SELECT, {}},
        {TOOL_FREE_POINT, {185, {TOOL_FREE_POINT, TOOL_INTERSECTION_POINT, TOOL_REDEFINE_POINT}}},
        {TOOL_FIXED_POINTS, {162, {TOOL_FIXED_POINTS, TOOL_POINT_FROM_NUMBERS, TOOL_COORDINATES}}},
        {TOOL_SEGMENT,
         {126,
          {TOOL_SEGMENT, TOOL_VECTOR, TOOL_LINE, TOOL_RAY, TOOL_CIRCLE, TOOL_ARC,
           TOOL_INTERSECTION_LINE}}},
        {TOOL_PLANE,
         {174, {TOOL_PLANE, TOOL_POLYGON, TOOL_REGULAR_POLYGON, TOOL_SPHERE, TOOL_POLYHEDRON}}},
        {TOOL_LOCUS, {}},
        {TOOL_MIDPOINT,
         {129,
          {TOOL_MIDPOINT, TOOL_CENTRE, TOOL_MEDIATOR_PLANE, TOOL_PARALLEL, TOOL_PERPENDICULAR,
           TOOL_VECTOR_SUM}}},
        {TOOL_CENTRAL_SYMMETRY,
         {184,
          {TOOL_CENTRAL_SYMMETRY, TOOL_AXIAL_SYMMETRY, TOOL_PLANE_SYMMETRY, TOOL_TRANSLATION,
           TOOL_ROTATION, TOOL_POINT_BY_NUMBER}}},
        {TOOL_DISTANCE, {175, {TOOL_DISTANCE, TOOL_ANGLE, TOOL_AREA, TOOL_VOLUME}}},
        {TOOL_CALCULATE, {163, {TOOL_CALCULATE, TOOL_PARAMETER}}},
        {TOOL_TEXT, {}},
        {TOOL_EDIT, {159, {TOOL_EDIT, TOOL_DELETE, TOOL_HIDE_SHOW}}},
    };
    return buttons;
}

namespace {


const QColor INK(30, 30, 30);
const QColor BLUE(30, 90, 170);
const QColor RED(200, 40, 40);
const QColor GREEN(40, 140, 60);

QPen pen(QColor c, double w = 1.6) {
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

void dot(QPainter& p, QPointF c, QColor colour = RED, double r = 2.6) {
    p.setPen(pen(INK, 0.8));
    p.setBrush(colour);
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
}

void line(QPainter& p, QPointF a, QPointF b, QColor c = BLUE, double w = 1.6) {
    p.setPen(pen(c, w));
    p.drawLine(a, b);
}

void head(QPainter& p, QPointF tip, QPointF from, QColor c = BLUE) {
    const QPointF d = tip - from;
    const double len = std::hypot(d.x(), d.y());
    if (len <= 0)
        return;
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    p.setPen(pen(c, 1.0));
    p.setBrush(c);
    p.drawPolygon(QPolygonF({tip, tip - u * 5 + n * 3, tip - u * 5 - n * 3}));
    p.setBrush(Qt::NoBrush);
}

void plane(QPainter& p, QColor fill = QColor(120, 170, 230, 150)) {
    p.setPen(pen(BLUE, 1.2));
    p.setBrush(fill);
    p.drawPolygon(QPolygonF({{2, 18}, {8, 8}, {22, 8}, {16, 18}}));
    p.setBrush(Qt::NoBrush);
}

void circle(QPainter& p, QPointF c, double r, QColor colour = BLUE) {
    p.setPen(pen(colour));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
}

void letters(QPainter& p, const QString& text, QColor colour = INK) {
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(text.size() > 2 ? 9 : 12);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, text);
}

void arrowPointer(QPainter& p) {
    p.setPen(pen(INK, 1.0));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{6, 3}, {6, 19}, {10, 15.5}, {13, 21.5}, {15.5, 20.5},
                             {12.5, 14.5}, {18, 14.5}}));
    p.setBrush(Qt::NoBrush);
}

void drawTool(QPainter& p, int command) {
    switch (command) {
    case 5000: arrowPointer(p); break;
    case 5010: dot(p, {12, 12}, RED, 4); break;
    case 5070:
        line(p, {3, 5}, {21, 19});
        line(p, {3, 19}, {21, 5});
        dot(p, {12, 12});
        break;
    case 5005:
        dot(p, {6, 16}, QColor(160, 160, 160));
        line(p, {8, 14}, {16, 8}, GREEN);
        head(p, {18, 6.5}, {8, 14}, GREEN);
        dot(p, {18, 7});
        break;
    case 5011:
        line(p, {4, 20}, {20, 20}, INK, 1);
        line(p, {4, 20}, {4, 4}, INK, 1);
        dot(p, {14, 9});
        letters(p, QStringLiteral("      xyz"));
        break;
    case 5012:
        letters(p, QStringLiteral("(x,y)"));
        dot(p, {19, 19});
        break;
    case 5013:
        dot(p, {6, 18});
        letters(p, QStringLiteral("   x,y,z"), BLUE);
        break;
    case 5015:
        line(p, {5, 19}, {19, 5});
        dot(p, {5, 19});
        dot(p, {19, 5});
        break;
    case 5016:
        line(p, {5, 19}, {19, 5});
        head(p, {20, 4}, {5, 19});
        dot(p, {5, 19});
        break;
    case 5017:
        line(p, {1, 23}, {23, 1});
        dot(p, {8, 16});
        dot(p, {16, 8});
        break;
    case 5018:
        line(p, {6, 18}, {23, 1});
        dot(p, {6, 18});
        dot(p, {14, 10});
        break;
    case 5019:
        circle(p, {12, 12}, 8);
        dot(p, {12, 4});
        dot(p, {5, 16});
        dot(p, {19, 16});
        break;
    case 5056:
        p.setPen(pen(BLUE));
        p.drawArc(QRectF(4, 4, 16, 16), 20 * 16, 140 * 16);
        dot(p, {19.5, 9.3});
        dot(p, {4.5, 9.3});
        break;
    case 5075:
        plane(p, QColor(120, 170, 230, 110));
        p.setPen(pen(GREEN, 1.2));
        p.setBrush(QColor(120, 220, 140, 110));
        p.drawPolygon(QPolygonF({{12, 2}, {16, 6}, {16, 22}, {12, 18}}));
        line(p, {14, 8}, {14, 18}, RED, 2);
        break;
    case 5020:
        plane(p);
        dot(p, {8, 14});
        dot(p, {15, 10});
        dot(p, {14, 16});
        break;
    case 5021:
        p.setPen(pen(BLUE));
        p.setBrush(QColor(120, 170, 230, 150));
        p.drawPolygon(QPolygonF({{4, 18}, {6, 6}, {16, 4}, {21, 13}, {13, 20}}));
        break;
    case 5023: {
        QPolygonF hex;
        for (int i = 0; i < 6; ++i) {
            const double a = i * std::numbers::pi / 3;
            hex << QPointF(12 + 9 * std::cos(a), 12 + 9 * std::sin(a));
        }
        p.setPen(pen(BLUE));
        p.setBrush(QColor(120, 170, 230, 150));
        p.drawPolygon(hex);
        break;
    }
    case 5022: {
        QRadialGradient g(QPointF(9, 9), 11);
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(60, 110, 190));
        p.setPen(pen(BLUE, 1));
        p.setBrush(g);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.setBrush(Qt::NoBrush);
        break;
    }
    case 5024:
        p.setPen(pen(BLUE, 1.2));
        p.setBrush(QColor(120, 170, 230, 160));
        p.drawPolygon(QPolygonF({{3, 8}, {12, 3}, {21, 8}, {21, 17}, {12, 22}, {3, 17}}));
        p.drawLine(QPointF(3, 8), QPointF(12, 13));
        p.drawLine(QPointF(21, 8), QPointF(12, 13));
        p.drawLine(QPointF(12, 13), QPointF(12, 22));
        break;
    case 5025: {
        QPainterPath path;
        path.moveTo(2, 18);
        path.cubicTo(8, 0, 14, 24, 22, 6);
        p.setPen(QPen(GREEN, 1.6, Qt::DotLine));
        p.drawPath(path);
        dot(p, {12, 12});
        break;
    }
    case 5050:
        line(p, {3, 18}, {21, 6});
        dot(p, {3, 18}, QColor(160, 160, 160));
        dot(p, {21, 6}, QColor(160, 160, 160));
        dot(p, {12, 12});
        break;
    case 5054:
        circle(p, {12, 12}, 8);
        dot(p, {12, 12});
        break;
    case 5051:
        line(p, {2, 14}, {22, 14}, INK, 1.2);
        dot(p, {5, 14}, QColor(160, 160, 160));
        dot(p, {19, 14}, QColor(160, 160, 160));
        p.setPen(pen(GREEN, 1.2));
        p.setBrush(QColor(120, 220, 140, 140));
        p.drawPolygon(QPolygonF({{10, 4}, {14, 2}, {14, 20}, {10, 22}}));
        p.setBrush(Qt::NoBrush);
        break;
    case 5052:
        line(p, {2, 9}, {22, 3}, INK);
        line(p, {2, 21}, {22, 15});
        dot(p, {12, 18});
        break;
    case 5053:
        line(p, {2, 18}, {22, 18}, INK);
        line(p, {12, 2}, {12, 22});
        p.setPen(pen(INK, 1));
        p.drawRect(QRectF(12, 14, 4, 4));
        break;
    case 5055:
        line(p, {4, 20}, {12, 6});
        head(p, {13, 4.5}, {4, 20});
        line(p, {12, 6}, {21, 14});
        head(p, {22, 15}, {12, 6});
        line(p, {4, 20}, {20, 15}, RED);
        head(p, {21.5, 14.6}, {4, 20}, RED);
        break;
    case 5060:
        dot(p, {12, 12}, INK, 1.8);
        dot(p, {5, 17});
        dot(p, {19, 7});
        p.setPen(QPen(INK, 1, Qt::DashLine));
        p.drawLine(QPointF(5, 17), QPointF(19, 7));
        break;
    case 5061:
        line(p, {12, 2}, {12, 22}, INK, 1.2);
        dot(p, {5, 12});
        dot(p, {19, 12});
        break;
    case 5062:
        plane(p, QColor(120, 220, 140, 140));
        dot(p, {12, 4});
        dot(p, {12, 21});
        break;
    case 5063:
        dot(p, {5, 17}, QColor(160, 160, 160));
        line(p, {6, 16}, {17, 8}, GREEN);
        head(p, {18.5, 7}, {6, 16}, GREEN);
        dot(p, {19, 6.5});
        break;
    case 5064:
        dot(p, {12, 18}, INK, 1.8);
        p.setPen(pen(GREEN));
        p.drawArc(QRectF(3, 9, 18, 18), 20 * 16, 140 * 16);
        dot(p, {20.5, 15});
        dot(p, {3.5, 15}, QColor(160, 160, 160));
        break;
    case 5065:
        dot(p, {5, 12}, QColor(160, 160, 160));
        line(p, {7, 12}, {17, 12}, GREEN);
        head(p, {19, 12}, {7, 12}, GREEN);
        letters(p, QStringLiteral("    n"), GREEN);
        break;
    case 5210:
        line(p, {3, 16}, {21, 16}, INK);
        line(p, {3, 12}, {3, 20}, INK, 1);
        line(p, {21, 12}, {21, 20}, INK, 1);
        letters(p, QStringLiteral("d"), BLUE);
        break;
    case 5215:
        line(p, {3, 20}, {22, 20}, INK);
        line(p, {3, 20}, {18, 5}, INK);
        p.setPen(pen(RED));
        p.drawArc(QRectF(-7, 10, 20, 20), 0, 45 * 16);
        break;
    case 5220:
        p.setPen(pen(INK, 1));
        p.setBrush(QColor(240, 200, 80));
        p.drawPolygon(QPolygonF({{3, 20}, {6, 5}, {20, 8}, {21, 20}}));
        p.setBrush(Qt::NoBrush);
        letters(p, QStringLiteral("A"));
        break;
    case 5225:
        p.setPen(pen(INK, 1));
        p.setBrush(QColor(240, 200, 80));
        p.drawPolygon(QPolygonF({{3, 8}, {9, 3}, {21, 3}, {21, 15}, {15, 21}, {3, 21}}));
        p.drawLine(QPointF(3, 8), QPointF(15, 8));
        p.drawLine(QPointF(15, 8), QPointF(21, 3));
        p.drawLine(QPointF(15, 8), QPointF(15, 21));
        p.setBrush(Qt::NoBrush);
        break;
    case 5200:
        p.setPen(pen(INK, 1));
        p.setBrush(QColor(210, 210, 220));
        p.drawRoundedRect(QRectF(4, 2, 16, 20), 2, 2);
        p.setBrush(QColor(200, 240, 200));
        p.drawRect(QRectF(6, 4, 12, 5));
        p.setBrush(Qt::NoBrush);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(QRectF(6.5 + c * 4, 11 + r * 3.5, 2.5, 2));
        break;
    case 5205:
        line(p, {3, 12}, {21, 12}, INK, 1.5);
        p.setPen(pen(INK, 1));
        p.setBrush(QColor(60, 120, 210));
        p.drawRect(QRectF(12, 7, 5, 10));
        p.setBrush(Qt::NoBrush);
        break;
    case 5900: {
        QFont f = p.font();
        f.setFamily(QStringLiteral("serif"));
        f.setBold(true);
        f.setPixelSize(18);
        p.setFont(f);
        p.setPen(INK);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("T"));
        break;
    }
    case 5950:
        arrowPointer(p);
        p.setPen(pen(INK, 1));
        p.setBrush(QColor(250, 210, 60));
        p.drawPolygon(QPolygonF({{12, 22}, {13.5, 17}, {21, 9.5}, {23, 11.5}, {15.5, 19}}));
        p.setBrush(Qt::NoBrush);
        break;
    case 5940:
        arrowPointer(p);
        line(p, {14, 14}, {22, 22}, RED, 2.5);
        line(p, {22, 14}, {14, 22}, RED, 2.5);
        break;
    case 5945:
        p.setPen(pen(INK, 1.2));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(2, 7, 20, 10));
        p.setBrush(INK);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        p.setBrush(Qt::NoBrush);
        line(p, {4, 20}, {20, 4}, RED, 1.5);
        break;
    default: break;
    }
}

} // namespace

QIcon paintedIcon(const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(ICON_SIZE * scale, ICON_SIZE * scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        draw(p);
        p.end();
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon toolIcon(int command) {
    return paintedIcon([command](QPainter& p) { drawTool(p, command); });
}

ToolsToolbar::ToolsToolbar(MainMenus& menus, QWidget* parent) : QToolBar(parent), menus_(menus) {
    setObjectName(QString::number(TOOLS_TOOLBAR_ID));
    setIconSize(QSize(ICON_SIZE, ICON_SIZE));
    setAllowedAreas(Qt::AllToolBarAreas);
    for (const ToolsToolbarButton& b : toolsToolbarButtons()) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::number(toolCommand(b.tool)));
        button->setDefaultAction(menus.action(toolCommand(b.tool)));
        if (!b.palette.tools.empty()) {
            auto* palette = new QMenu(button);
            palette->setObjectName(QString::number(b.palette.resource));
            for (ToolMode tool : b.palette.tools)
                palette->addAction(menus.action(toolCommand(tool)));
            // The tool chosen last stays on the button; its action runs the command itself.
            connect(palette, &QMenu::triggered, button,
                    [button](QAction* chosen) { button->setDefaultAction(chosen); });
            button->setMenu(palette);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        addWidget(button);
        buttons_.push_back(button);
    }
}

QToolButton* ToolsToolbar::buttonOf(int command) const {
    const auto& layout = toolsToolbarButtons();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (toolCommand(layout[i].tool) == command)
            return buttons_[i];
        for (ToolMode tool : layout[i].palette.tools)
            if (toolCommand(tool) == command)
                return buttons_[i];
    }
    return nullptr;
}

void ToolsToolbar::showOnButton(int command) {
    QToolButton* button = buttonOf(command);
    QAction* action = menus_.action(command);
    if (button && button->menu() && action && button->defaultAction() != action)
        button->setDefaultAction(action);
}

void ToolsToolbar::closePalettes() {
    for (QToolButton* b : buttons_)
        if (b->menu() && b->menu()->isVisible())
            b->menu()->hide();
}

} // namespace kaln
