// What the page's browser tests ask of the desktop's own core, without a window:
//   page_test_helper drag FILE.k3d WIDTH HEIGHT OUT.k3d X0,Y0 X1,Y1 ... XN,YN
//     moves the mouse to (X0, Y0), presses the left button there, moves through the other
//     positions with it held and releases it at the last, through the desktop's Interaction
//     steps in a WIDTH × HEIGHT view (as its document window does), then saves the result;
//   page_test_helper mixed COUNT OUT.k3d
//     writes the benchmarks' mixed construction of about COUNT elements.
// Exit 0 on success, 1 on a failure, with one line on stderr.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/construction.h"
#include "document/construction_file.h"
#include "mixed_construction.h"
#include "tools/construction_tools.h"
#include "tools/interaction.h"

namespace kaln {
namespace {

// The helper opens no dialogs: a drag asks for none.
class NoDialogs : public ToolDialogs {
  public:
    std::optional<int32_t> askSideCount() override { return std::nullopt; }
    std::optional<int32_t> askSolid() override { return std::nullopt; }
    void runFixedPointsDialog(Construction&, Element*) override {}
    void editProperties(Construction&, Element&) override {}
    void editText(Construction&, Element&) override {}
    void newText(Construction&, int, int) override {}
    void editParameter(Construction&, Element&) override {}
    void openCalculator(Construction&, bool, Element*) override {}
    void pickNumber(Element&) override {}
    void showError(int32_t) override {}
};

int fail(const std::string& message) {
    std::fprintf(stderr, "page_test_helper: %s\n", message.c_str());
    return 1;
}

bool parsePixel(const std::string& text, int& x, int& y) {
    return std::sscanf(text.c_str(), "%d,%d", &x, &y) == 2;
}

int drag(int argc, char** argv) {
    if (argc < 8)
        return fail("drag FILE.k3d WIDTH HEIGHT OUT.k3d X0,Y0 X1,Y1 ...");
    Construction document;
    if (readConstruction(document, std::string(argv[2])) != LOAD_READ)
        return fail(std::string("cannot read ") + argv[2]);
    document.isNew = false;
    document.currentList().recompute(document.angleUnit);
    document.recordStep(RECORD_INITIAL, false);
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    std::vector<std::pair<int, int>> path;
    for (int i = 6; i < argc; ++i) {
        int x = 0, y = 0;
        if (!parsePixel(argv[i], x, y))
            return fail(std::string("not a pixel: ") + argv[i]);
        path.emplace_back(x, y);
    }

    PickState state;
    NoDialogs dialogs;
    ToolFrame frame;
    ConstructionTools tools(state, dialogs, frame);
    Interaction interaction(tools);
    document.observer.restartTool = [&] {
        interaction.clearHover();
        tools.setToolMode(tools.tool(), RESTART_TOOL);
    };
    interaction.setDocument(&document);
    interaction.setViewSize(width, height, 1.0);
    tools.setDocument(&interaction, width, height);
    // A document window starts with the selection tool, as activation chooses it.
    tools.setToolMode(TOOL_SELECT, CHOOSE_TOOL);

    auto input = [](std::pair<int, int> p, uint32_t button, uint32_t held) {
        MouseInput in;
        in.x = p.first;
        in.y = p.second;
        in.button = button;
        in.held = held;
        return in;
    };
    // As the window does: each frame places the 3D cursor where the mouse is.
    interaction.move(input(path.front(), MOUSE_NO_BUTTON, MOUSE_NO_BUTTON));
    interaction.placeCursorForFrame();
    interaction.press(input(path.front(), MOUSE_LEFT, MOUSE_LEFT));
    for (std::size_t i = 1; i < path.size(); ++i) {
        interaction.move(input(path[i], MOUSE_NO_BUTTON, MOUSE_LEFT));
        interaction.placeCursorForFrame();
    }
    interaction.release(input(path.back(), MOUSE_LEFT, MOUSE_NO_BUTTON));

    if (!writeConstruction(document, std::string(argv[5]), document.viewerMode))
        return fail(std::string("cannot write ") + argv[5]);
    return 0;
}

int mixed(int argc, char** argv) {
    if (argc != 4)
        return fail("mixed COUNT OUT.k3d");
    bench::MixedConstruction figure(std::atoi(argv[2]));
    Construction document;
    document.installList(std::move(figure.list));
    document.currentList().recompute(document.angleUnit);
    if (!writeConstruction(document, std::string(argv[3]), 0))
        return fail(std::string("cannot write ") + argv[3]);
    return 0;
}

} // namespace
} // namespace kaln

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "drag")
        return kaln::drag(argc, argv);
    if (command == "mixed")
        return kaln::mixed(argc, argv);
    return kaln::fail("drag ... | mixed ...");
}
