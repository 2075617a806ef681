#pragma once

class QDialog;

namespace kaln {

// Room the window system's title bar takes besides the title text: the icon, the buttons
// and the margins.
inline constexpr int TITLE_BAR_ALLOWANCE = 150;

// The width a dialog needs for its whole title to show in the title bar.
int titleWidth(const QDialog& dialog);

// Sizes a dialog from its contents and its title before it is shown: as tall as its
// contents ask (no empty strip below them) and wide enough for both the contents and the
// whole title.
void fitToContentsAndTitle(QDialog& dialog);

} // namespace kaln
