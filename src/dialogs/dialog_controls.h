#pragma once

#include <QDialog>
#include <QFont>
#include <QPushButton>

#include "model/font_record.h"
#include <optional>
#include <string>

// What the tool dialogs share: their OK and Cancel buttons, Qt's colour and font choosers and
// the text of a coordinate.

class QBoxLayout;
class QPushButton;

namespace kaln {

// OK (1) and Cancel (2) at the foot of a tool dialog, wired to accept and reject; returns OK.
QPushButton* addOkCancel(QDialog* dialog, QBoxLayout* layout);

// A QFont as a stored logical font: face, height in pixels at 96 dpi (negative, a character
// height), weight, italic, underline, strike-out; the other fields come from `base`.
FontRecord recordFromFont(const QFont& font, const FontRecord& base = {});

// Qt's colour and font dialogs; an empty result means cancelled. A chosen font keeps from
// `start` the fields a QFont has no word for.
std::optional<uint32_t> chooseColourWithQt(uint32_t current, QWidget* parent);
std::optional<FontRecord> chooseFontWithQt(const FontRecord& start, QWidget* parent);

// The text of an existing point's coordinate: 5 significant digits, no trailing zeros and no
// trailing decimal point.
std::string coordinateText(double value);

} // namespace kaln
