#pragma once

#include "tools/tool_services.h"

// Tool dialogs that refuse to open: every question is answered "cancelled" and no editor
// runs. The window layer uses them until the real dialogs are in place, so a tool that
// needs one stops cleanly instead of half working.

namespace kaln {

class RefusingToolDialogs final : public ToolDialogs {
  public:
    std::optional<int32_t> askSideCount() override { return std::nullopt; }
    std::optional<int32_t> askSolid() override { return std::nullopt; }
    void runFixedPointsDialog(Construction&, Element*) override {}
    void editProperties(Construction&, Element&) override {}
    void editText(Construction&, Element&) override {}
    void editParameter(Construction&, Element&) override {}
    void openCalculator(Construction&, bool, Element*) override {}
    void showError(int32_t) override {}
};

} // namespace kaln
