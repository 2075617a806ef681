#pragma once

#include <memory>
#include <vector>

#include "model/element_list.h"
#include "model/font_record.h"

namespace kaln {

// The list halves of the editing commands. Each takes the construction's current list and
// returns the new list, already recomputed; the caller installs it and records the undo
// step. The current list is left as it was (it stays alive in the undo history).

using NewElements = std::vector<std::unique_ptr<Element>>;

// Adds the tool's temporary points, then the new element(s) (a compound owner with its
// sub-elements), as one step. `newElement` receives the copy of the first new element in
// the returned list.
ElementList addNewElements(ElementList& current, NewElements temporaries, NewElements created,
                           AngleUnit unit, Element** newElement = nullptr);

// Deletes the selection with everything that depends on it.
ElementList deleteSelection(ElementList& current, AngleUnit unit);

// Hides the shown and shows the hidden elements of the selection.
ElementList toggleVisibilityOfSelection(ElementList& current, AngleUnit unit);

// The style commands. Each sets the attribute on every selected element that accepts it;
// the new list has an empty selection.
ElementList setColourOfSelection(ElementList& current, uint32_t colour, AngleUnit unit);
ElementList setSizeOfSelection(ElementList& current, int32_t size, AngleUnit unit);
ElementList setShapeOfSelection(ElementList& current, int32_t shape, AngleUnit unit);
ElementList setFontOfSelection(ElementList& current, const FontRecord& font, AngleUnit unit);

// The construction clipboard, shared by all documents: copying takes the selection with
// all its ancestors, pasting adds an independent, selected copy of them.
class ConstructionClipboard {
  public:
    bool empty() const { return list_.empty(); }
    void copySelection(ElementList& current);
    ElementList cutSelection(ElementList& current, AngleUnit unit);
    ElementList paste(ElementList& current, AngleUnit unit);
    const ElementList& contents() const { return list_; }

  private:
    ElementList list_;
};

} // namespace kaln
