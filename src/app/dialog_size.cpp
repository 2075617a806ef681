#include "app/dialog_size.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLayout>

#include <algorithm>

namespace kaln {

int titleWidth(const QDialog& dialog) {
    // The title bar's font is the window system's; the application's is the best guess
    // Qt gives, and a bold one is wider than any plain title font.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(dialog.windowTitle()) + TITLE_BAR_ALLOWANCE;
}

void fitToContentsAndTitle(QDialog& dialog) {
    if (QLayout* layout = dialog.layout()) {
        layout->activate();
        layout->setSizeConstraint(QLayout::SetMinimumSize);
    }
    const QSize contents = dialog.sizeHint();
    const int width = std::max(contents.width(), titleWidth(dialog));
    dialog.setMinimumWidth(width);
    dialog.setFixedHeight(contents.height());
    dialog.resize(width, contents.height());
}

} // namespace kaln
