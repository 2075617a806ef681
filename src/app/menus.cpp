#include "app/menus.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "app/language_table.h"
#include "app/tools_toolbar.h"
#include "model/recent_files.h"

namespace kaln {

namespace {

// Longest tooltip a toolbar button shows.
constexpr int MAX_TOOLTIP_LENGTH = 80;

// ---- Toolbar and menu pictures ------------------------------------------------------------
// Drawn here rather than shipped as image files: they scale with the display and need no
// resource compilation.

QPen pen(QColor colour, double width = 1.5) {
    QPen p(colour, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

void arrowHead(QPainter& p, QPointF tip, double angleDegrees, double size = 4.5) {
    const double a = angleDegrees * std::numbers::pi / 180.0;
    const QPointF back(tip.x() - size * std::cos(a), tip.y() - size * std::sin(a));
    const QPointF side(-std::sin(a) * size * 0.6, std::cos(a) * size * 0.6);
    QPolygonF head({tip, back + side, back - side});
    p.setBrush(p.pen().color());
    p.drawPolygon(head);
    p.setBrush(Qt::NoBrush);
}

void page(QPainter& p, QRectF r, QColor fill = Qt::white) {
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 5, r.top());
    path.lineTo(r.right(), r.top() + 5);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(pen(QColor(60, 60, 60), 1.0));
    p.setBrush(fill);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - 5, r.top()), QPointF(r.right() - 5, r.top() + 5));
    p.drawLine(QPointF(r.right() - 5, r.top() + 5), QPointF(r.right(), r.top() + 5));
    p.setBrush(Qt::NoBrush);
}

void curvedArrow(QPainter& p, bool clockwise) {
    p.setPen(pen(QColor(30, 90, 170), 2.2));
    QPainterPath path;
    if (clockwise) {
        path.moveTo(5, 17);
        path.cubicTo(5, 6, 17, 5, 19, 12);
        p.drawPath(path);
        arrowHead(p, QPointF(19.5, 15), 80, 6);
    } else {
        path.moveTo(19, 17);
        path.cubicTo(19, 6, 7, 5, 5, 12);
        p.drawPath(path);
        arrowHead(p, QPointF(4.5, 15), 100, 6);
    }
}

void magnifier(QPainter& p) {
    p.setPen(pen(QColor(50, 50, 50), 2.0));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(QPointF(10, 10), 6, 6);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(QColor(90, 60, 20), 3.5));
    p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
}

void fourWayArrow(QPainter& p, QColor colour) {
    p.setPen(pen(colour, 2.0));
    p.drawLine(QPointF(12, 4), QPointF(12, 20));
    p.drawLine(QPointF(4, 12), QPointF(20, 12));
    arrowHead(p, QPointF(12, 2.5), -90, 5);
    arrowHead(p, QPointF(12, 21.5), 90, 5);
    arrowHead(p, QPointF(2.5, 12), 180, 5);
    arrowHead(p, QPointF(21.5, 12), 0, 5);
}

void rotationArrows(QPainter& p, QColor colour) {
    p.setPen(pen(QColor(120, 120, 120), 1.0));
    p.setBrush(QColor(220, 220, 235));
    p.drawEllipse(QPointF(12, 12), 5, 5);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(colour, 2.0));
    p.drawArc(QRectF(3, 5, 18, 14), 200 * 16, 140 * 16);
    p.drawArc(QRectF(3, 5, 18, 14), 20 * 16, 140 * 16);
    arrowHead(p, QPointF(20.5, 9.5), -60, 5);
    arrowHead(p, QPointF(3.5, 14.5), 120, 5);
}

void drawIcon(QPainter& p, int command) {
    // The navigation tools have their buttons here.
    switch (toolOfCommand(command).value_or(TOOL_SELECT)) {
    case TOOL_PAN: fourWayArrow(p, QColor(30, 90, 170)); return;
    case TOOL_ZOOM: magnifier(p); return;
    case TOOL_ROTATE_VIEW: rotationArrows(p, QColor(30, 90, 170)); return;
    default: break;
    }
    switch (command) {
    case cmd::NEW: page(p, QRectF(5, 2.5, 14, 19)); break;
    case cmd::OPEN:
        p.setPen(pen(QColor(120, 90, 10), 1.0));
        p.setBrush(QColor(240, 200, 80));
        p.drawPolygon(QPolygonF({{2, 6}, {9, 6}, {11, 8}, {20, 8}, {20, 19}, {2, 19}}));
        p.setBrush(QColor(250, 225, 120));
        p.drawPolygon(QPolygonF({{5, 11}, {22.5, 11}, {20, 19}, {2, 19}}));
        break;
    case cmd::SAVE:
        p.setPen(pen(QColor(20, 40, 90), 1.0));
        p.setBrush(QColor(50, 90, 170));
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 3, 12, 7));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(7, 14, 10, 7));
        break;
    case cmd::PRINT:
        page(p, QRectF(7, 2, 10, 9));
        p.setPen(pen(QColor(50, 50, 50), 1.0));
        p.setBrush(QColor(160, 160, 170));
        p.drawRoundedRect(QRectF(2, 10, 20, 8), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 15, 12, 6));
        break;
    case cmd::OPTIONS: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(110, 110, 120));
        p.translate(12, 12);
        for (int i = 0; i < 8; ++i) {
            p.drawRect(QRectF(-1.8, -10, 3.6, 5));
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 6.5, 6.5);
        p.setBrush(QColor(235, 235, 235));
        p.drawEllipse(QPointF(0, 0), 2.5, 2.5);
        p.resetTransform();
        break;
    }
    case cmd::UNDO: curvedArrow(p, false); break;
    case cmd::REDO: curvedArrow(p, true); break;
    case cmd::CUT:
        p.setPen(pen(QColor(60, 60, 60), 1.8));
        p.drawLine(QPointF(8, 2), QPointF(15, 15));
        p.drawLine(QPointF(16, 2), QPointF(9, 15));
        p.setPen(pen(QColor(170, 30, 30), 2.0));
        p.drawEllipse(QPointF(7, 18), 3.2, 3.2);
        p.drawEllipse(QPointF(17, 18), 3.2, 3.2);
        break;
    case cmd::COPY:
        page(p, QRectF(3, 2, 11, 14));
        page(p, QRectF(10, 8, 11, 14));
        break;
    case cmd::PASTE:
        p.setPen(pen(QColor(90, 60, 20), 1.0));
        p.setBrush(QColor(190, 140, 70));
        p.drawRoundedRect(QRectF(3, 4, 14, 17), 2, 2);
        p.setBrush(QColor(120, 120, 120));
        p.drawRect(QRectF(7, 2, 6, 4));
        page(p, QRectF(11, 9, 10, 13));
        break;
    case cmd::FULL_SCREEN:
        p.setPen(pen(QColor(60, 60, 60), 1.2));
        p.setBrush(QColor(210, 225, 245));
        p.drawRect(QRectF(6, 6, 12, 12));
        p.setPen(pen(QColor(30, 90, 170), 1.8));
        for (const auto& [x, y, a] : {std::tuple{2.5, 2.5, 225.0}, std::tuple{21.5, 2.5, 315.0},
                                      std::tuple{2.5, 21.5, 135.0}, std::tuple{21.5, 21.5, 45.0}}) {
            arrowHead(p, QPointF(x, y), a, 5);
        }
        break;
    case cmd::SHOW_HIDDEN:
        p.setPen(pen(QColor(40, 40, 40), 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(2, 7, 20, 10));
        p.setBrush(QColor(60, 120, 200));
        p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
        p.setPen(QPen(QColor(190, 190, 0), 1.2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3, 2, 18, 20));
        break;
    case cmd::STEP_BY_STEP:
        p.setPen(pen(QColor(40, 40, 40), 1.2));
        p.setBrush(QColor(120, 180, 90));
        p.drawPolygon(
            QPolygonF({{2, 21}, {2, 16}, {8, 16}, {8, 11}, {14, 11}, {14, 6}, {21, 6}, {21, 21}}));
        break;
    case cmd::CONSTRUCTION_LIST:
        page(p, QRectF(3, 2, 18, 20));
        p.setPen(pen(QColor(30, 90, 170), 1.5));
        for (double y : {7.0, 11.0, 15.0, 19.0})
            p.drawLine(QPointF(6, y), QPointF(17, y));
        break;
    case cmd::AUTO_ROTATE:
        rotationArrows(p, QColor(200, 110, 20));
        p.setPen(pen(QColor(200, 110, 20), 1.2));
        p.drawText(QRectF(0, 14, 24, 10), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("A"));
        break;
    case cmd::AXES:
        p.setPen(pen(QColor(200, 30, 30), 2.0));
        p.drawLine(QPointF(11, 14), QPointF(3, 20));
        p.setPen(pen(QColor(30, 150, 30), 2.0));
        p.drawLine(QPointF(11, 14), QPointF(22, 16));
        p.setPen(pen(QColor(30, 60, 200), 2.0));
        p.drawLine(QPointF(11, 14), QPointF(11, 2));
        break;
    case cmd::HELP: {
        p.setPen(pen(QColor(20, 60, 150), 1.0));
        p.setBrush(QColor(60, 120, 210));
        p.drawEllipse(QRectF(2, 2, 20, 20));
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(15);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    default: break;
    }
}

} // namespace

QIcon mainToolbarIcon(int32_t command) {
    return paintedIcon([command](QPainter& p) { drawIcon(p, command); });
}

std::vector<int> mainToolbarButtons() {
    std::vector<int> buttons;
    for (const LayoutEntry& entry : mainToolbarLayout())
        buttons.push_back(entry.kind == LayoutEntry::SEPARATOR ? 0 : entry.command());
    return buttons;
}

// ---- MainMenus ----------------------------------------------------------------------------

MainMenus::MainMenus(QMainWindow* frame) : QObject(frame), frame_(frame) {
    buildMenuBar();
    buildMainToolbar(frame);
    toolsToolbar_ = new ToolsToolbar(*this, frame);
    frame->addToolBar(Qt::TopToolBarArea, toolsToolbar_);

    // Commands with keys of their own and no menu item.
    for (const LayoutEntry& entry : frameKeysLayout())
        frame->addAction(commandAction(entry.command()));

    statusBar_ = frame->statusBar();
    statusPane_ = new QLabel(statusBar_);
    statusPane_->setObjectName(QString::number(STATUS_PANE_ID));
    statusBar_->addWidget(statusPane_, 1);
}

QMenu* MainMenus::addMenu(QMenu* parent, int32_t key) {
    QMenu* menu = parent ? parent->addMenu(QString()) : new QMenu(frame_);
    menu->setObjectName(QString::number(key));
    menus_.push_back({menu, key});
    return menu;
}

QAction* MainMenus::makeAction(int32_t command, const CommandRow& row, QObject* owner) {
    auto* a = new QAction(owner);
    a->setObjectName(QString::number(command));
    a->setData(command);
    a->setCheckable(row.check == Check::Box);
    const char* keys = row.shortcut.keys ? row.shortcut.keys : row.shortcut.label;
    if (keys && *keys)
        a->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(keys)));
    if (row.icon)
        a->setIcon(row.icon(command));
    connect(a, &QAction::triggered, this, [this, command] { Q_EMIT commandTriggered(command); });
    actions_[command] = a;
    bound_.push_back({a, &row, command});
    return a;
}

QAction* MainMenus::commandAction(int32_t command) {
    if (QAction* a = action(command))
        return a;
    return makeAction(command, *commandRow(command), frame_);
}

void MainMenus::buildMenuBar() {
    std::vector<QMenu*> open;
    for (const LayoutEntry& entry : menuBarLayout()) {
        QMenu* menu = open.empty() ? nullptr : open.back();
        switch (entry.kind) {
        case LayoutEntry::MENU: open.push_back(addMenu(menu, entry.value)); break;
        case LayoutEntry::END: open.pop_back(); break;
        case LayoutEntry::RECENT_FILES: recentMenu_ = addMenu(menu, entry.value); break;
        case LayoutEntry::SEPARATOR: menu->addSeparator(); break;
        case LayoutEntry::COMMAND:
        case LayoutEntry::TOOL: menu->addAction(commandAction(entry.command())); break;
        }
    }
    windowMenu_ = topMenu(TXT_MENU_WINDOW);
    for (const SubMenu& m : menus_)
        if (m.menu->parent() == frame_)
            frame_->menuBar()->addMenu(m.menu);
}

void MainMenus::buildMainToolbar(QMainWindow* frame) {
    mainToolbar_ = new QToolBar(frame);
    mainToolbar_->setObjectName(QString::number(MAIN_TOOLBAR_ID));
    mainToolbar_->setIconSize(QSize(ICON_SIZE, ICON_SIZE));
    mainToolbar_->setAllowedAreas(Qt::AllToolBarAreas);
    for (const LayoutEntry& entry : mainToolbarLayout()) {
        if (entry.kind == LayoutEntry::SEPARATOR)
            mainToolbar_->addSeparator();
        else
            mainToolbar_->addAction(commandAction(entry.command()));
    }
    frame->addToolBar(Qt::TopToolBarArea, mainToolbar_);
}

QAction* MainMenus::action(int command) const {
    const auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* MainMenus::topMenu(int32_t key) const {
    for (const SubMenu& m : menus_)
        if (m.key == key)
            return m.menu;
    return nullptr;
}

void MainMenus::updateSubMenuStates() {
    for (const SubMenu& m : menus_) {
        if (m.menu->parent() == frame_ || m.menu == recentMenu_)
            continue;
        const QList<QAction*> items = m.menu->actions();
        const bool any = std::any_of(items.begin(), items.end(), [](const QAction* a) {
            return !a->isSeparator() && a->isEnabled();
        });
        m.menu->menuAction()->setEnabled(any);
    }
}

void MainMenus::retext(const LanguageTable& table) {
    auto text = [&](int32_t key) { return QString::fromStdString(table.textOf(key)); };
    for (const SubMenu& m : menus_)
        m.menu->setTitle(text(m.key));
    for (const Bound& b : bound_) {
        const CommandRow& row = *b.row;
        // Esc has no item to name; the recent files are named when their menu is rebuilt.
        if (!row.text || b.action->parent() == recentMenu_)
            continue;
        QString label = text(row.text);
        if (row.shortcut.label)
            label += QLatin1Char('\t') + QString::fromLatin1(row.shortcut.label);
        b.action->setText(label);
        // A command without a tooltip of its own shows its menu text, the frame's default.
        b.action->setToolTip(text(row.text).left(MAX_TOOLTIP_LENGTH));
    }
    mainToolbar_->setWindowTitle(text(TXT_TOOLBAR).remove(QLatin1Char('&')));
    toolsToolbar_->setWindowTitle(text(TXT_TOOLBAR_2).remove(QLatin1Char('&')));
}

void MainMenus::unbind(QAction* action) {
    actions_.erase(action->data().toInt());
    std::erase_if(bound_, [action](const Bound& b) { return b.action == action; });
}

void MainMenus::rebuildRecentFiles(const RecentFiles& recent, const LanguageTable& table) {
    for (QAction* a : recentActions_)
        unbind(a);
    recentActions_.clear();
    // Deletes the entries, which the menu owns.
    recentMenu_->clear();

    auto add = [&](int command, const std::string& text) {
        QAction* a = makeAction(command, *commandRow(command), recentMenu_);
        a->setText(QString::fromStdString(text));
        recentMenu_->addAction(a);
        recentActions_.push_back(a);
        return a;
    };

    if (recent.empty()) {
        add(cmd::RECENT_NONE, table.textOf(TXT_NO_RECENT_FILES))->setEnabled(false);
        return;
    }
    for (std::size_t i = 0; i < recent.size(); ++i)
        add(cmd::RECENT_FIRST + static_cast<int>(i), recent.menuLabel(i));
    recentMenu_->addSeparator();
    add(cmd::RECENT_CLEAR, table.textOf(TXT_CLEAR_RECENT_FILES));
}

void MainMenus::setStatusText(const QString& text) {
    statusPane_->setText(text);
}

QString MainMenus::statusText() const {
    return statusPane_->text();
}

} // namespace kaln
