#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <QImage>
#include <QRectF>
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

// The text laid out for a rectangle of `width` pixels at `pixelsPerInch` (the screen it was
// composed on) and drawn on a transparent image; the image's size is the text's extent. Text
// in the automatic colour (no colour of its own) is drawn in `automatic`.
QImage renderRichText(std::string_view rtf, int width, int composedPixelsPerInch,
                      QColor automatic = Qt::black);
// The same text laid out, to be drawn on any painter (a vector picture keeps its letters).
std::unique_ptr<QTextDocument> layOutRichText(std::string_view rtf, int width,
                                              int composedPixelsPerInch);
void paintRichText(QPainter& painter, const QTextDocument& document, QColor automatic,
                   const QRectF& clip);

// The colour text without a colour of its own takes on `background`: black on light
// backgrounds, white on dark ones, so that it can always be read.
QColor automaticTextColour(QColor background);

// The Symbol font shows Greek letters and mathematical signs at the codes of Latin ones; these
// map a code of that font to the Unicode character it shows (0 when none) and back (-1 when
// the font has no code for the character). The editor's symbol-font command converts with them.
char16_t symbolFontCharacter(unsigned char code);
int symbolFontCode(char16_t character);

} // namespace kaln
