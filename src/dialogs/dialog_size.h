#pragma once

class QWidget;

namespace kaln {

// Room the window system's title bar takes besides the title text: the icon, the buttons
// and the margins.
inline constexpr int TITLE_BAR_ALLOWANCE = 150;

// The width a window needs for its whole title to show in the title bar.
int titleWidth(const QWidget& window);

// Whether the user may resize the window afterwards.
enum class Sizing {
    // Fixed height: exactly as tall as its contents ask.
    Fixed,
    // The user may resize it: it never shrinks below its contents and its title, and starts
    // as large as its contents or the size it set itself, whichever is larger; a stretching
    // control (a text, a page) takes any room beyond the contents.
    Resizable,
};

// Sizes a dialog or tool window from its contents and its title before it is shown: as tall
// as its contents ask (no empty strip below them) and wide enough for both the contents and
// the whole title.
void fitToContentsAndTitle(QWidget& window, Sizing sizing = Sizing::Fixed);

} // namespace kaln
