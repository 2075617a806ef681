#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

// The program's pictures: toolbar and menu icons, mouse cursors and dialog pictures. Each is
// an SVG file under resources/, listed in resources/artwork.qrc and compiled in; the number
// that begins a file's name says what it shows (icons/57600-new.svg is command 57600).

namespace kaln {

// Toolbar button pictures are this many pixels square (the 30 × 30 buttons of both
// toolbars and their palettes), with a 2× pixmap for high-density screens.
inline constexpr int ICON_SIZE = 30;
inline constexpr int CURSOR_SIZE = 32;

// The picture of a command, from icons/<command>-*.svg; null for a command without one.
QIcon commandIcon(int command);
// A tool's picture is its command's.
inline QIcon toolIcon(int command) {
    return commandIcon(command);
}

// The cursor of a cursor resource number, from cursors/<resource>-*.svg, with its hot spot;
// a number without a picture shows the arrow (135).
QCursor cursorForResource(int resource);

// A dialog picture by the id of the control that shows it, from pictures/<id>-*.svg, `size`
// pixels square; null when there is none.
QPixmap dialogPicture(int id, int size);

// The program's icon, as the desktop shows it.
QIcon desktopIcon();

// A bitmap resource by its number, from bitmaps/<resource>-*.svg, at the size the picture
// names itself (in device-independent pixels); null when there is none.
QPixmap bitmapPicture(int resource, qreal scale = 1);

} // namespace kaln
