#include "dialogs/dialog_size.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace kaln {

int titleWidth(const QWidget& window) {
    // The title bar's font is the window system's; the application's is the best guess
    // Qt gives, and a bold one is wider than any plain title font.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + TITLE_BAR_ALLOWANCE;
}

void fitToContentsAndTitle(QWidget& window, Sizing sizing) {
    // The layout's default constraint keeps the minimum size set here, where a minimum-size
    // constraint would put back the contents' own, narrower than the title, at the next
    // activation.
    if (QLayout* layout = window.layout()) {
        layout->setSizeConstraint(QLayout::SetDefaultConstraint);
        layout->activate();
    }
    const QSize contents = window.sizeHint();
    const int title = titleWidth(window);
    if (sizing == Sizing::Fixed) {
        const int width = std::max(contents.width(), title);
        window.setMinimumWidth(width);
        window.setFixedHeight(contents.height());
        window.resize(width, contents.height());
        return;
    }
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    window.setMinimumSize(std::max(least.width(), title), least.height());
    // A window that set its own starting size keeps it when that is larger.
    const QSize asked = window.testAttribute(Qt::WA_Resized) ? window.size() : QSize(0, 0);
    window.resize(std::max({contents.width(), title, asked.width()}),
                  std::max(contents.height(), asked.height()));
}

} // namespace kaln
