/*
 * Marks a text element as defined without computing any geometry.
 */
#include "geometry/texts.h"

namespace kaln {

// Neither argument is read, so no input leaves it undefined.
void TextElement::compute(ElementList&, AngleUnit) { defined = 1; }

} // namespace kaln
