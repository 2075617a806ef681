#pragma once

#include <memory>

#include "model/element_list.h"

namespace kaln {

class Construction;

// A working copy of the document's list shown while a dialog runs: the constructor installs
// it; keep() makes it one undo step, and without keep() the destructor (or restore()) puts
// the list held before back, leaving no trace.
class WorkingCopy {
  public:
    explicit WorkingCopy(Construction& document);
    ~WorkingCopy();
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;

    void keep();
    void restore();

  private:
    Construction& document_;
    ElementList* held_ = nullptr;
    bool heldInHistory_ = false;
    bool finished_ = false;
    std::unique_ptr<ElementList> backup_;
};

} // namespace kaln
