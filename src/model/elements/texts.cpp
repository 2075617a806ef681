#include "model/elements/texts.h"

namespace kaln {

// A text has no parents: nothing can make it undefined.
void TextElement::compute(ElementList&, AngleUnit) {
    defined = 1;
}

} // namespace kaln
