#pragma once

#include <string>
#include <string_view>

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QTextDocument>

class QPainter;

// The stored content of text elements is rich-text-format source. A small reader turns it
// into a QTextDocument (fonts, sizes, bold, italic, underline, colours, the Symbol font) and
// a writer turns a document back into the same dialect, so existing files still open.

namespace kaln {

// Fills `document` from RTF source; false when the source is not RTF (the document then
// holds the source as plain text).
bool readRichText(std::string_view rtf, QTextDocument& document);
std::string writeRichText(const QTextDocument& document);

// The text laid out for a rectangle of `width` pixels (0: as wide as its longest line) at
// `composedPixelsPerInch` (the screen it was composed on) and drawn on a transparent image
// `scale` times as large; the image's size is the text's extent times `scale`. Text in the
// automatic colour (no colour of its own) is drawn in `automatic`.
QImage renderRichText(std::string_view rtf, int width, int composedPixelsPerInch,
                      QColor automatic = Qt::black, double scale = 1.0);

// The same text drawn on `painter`, its top-left corner at the painter's origin: a vector
// picture keeps its letters. Returns the extent drawn.
QSizeF paintRichText(QPainter& painter, std::string_view rtf, int width, int composedPixelsPerInch,
                     QColor automatic = Qt::black, double scale = 1.0);

// The extent of the text laid out without a width limit, in pixels of the screen it was
// composed on: the box a new or edited text gets.
QSize richTextExtent(std::string_view rtf, int composedPixelsPerInch);

// The colour text without a colour of its own takes on `background`: black on light
// backgrounds, white on dark ones, so that it can always be read.
QColor automaticTextColour(QColor background);

// The Symbol font shows Greek letters and mathematical signs at the codes of Latin ones; these
// map a code of that font to the Unicode character it shows (0 when none) and back (-1 when
// the font has no code for the character). The editor's symbol-font command converts with them.
char16_t symbolFontCharacter(unsigned char code);
int symbolFontCode(char16_t character);

} // namespace kaln
