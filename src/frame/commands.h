#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "services/text_keys.h"
#include "tools/tool_modes.h"

class QIcon;

// The commands of the main frame, one row each: its id, its text, its shortcut, its
// picture, whether it shows a check mark, when it is enabled, what it runs and what its check
// mark shows. The menus, the toolbars, the tooltips, the enabled and checked states and the
// dispatch all read these rows; the menu bar and the main toolbar are laid out by the
// second table, which names the commands by id (or by tool, for the tool commands).

namespace kaln {

class CMainFrame;

// The ids of the commands that are no tools; a tool's command id is in the tools table.
namespace cmd {
// File
inline constexpr int NEW = 57600;
inline constexpr int OPEN = 57601;
inline constexpr int CLOSE = 57602;
inline constexpr int SAVE = 57603;
inline constexpr int SAVE_AS = 32781;
inline constexpr int SAVE_AS_BITMAP = 32782;
inline constexpr int SAVE_AS_PICTURE = 32839;
inline constexpr int EXPORT_MODEL = 32850;    // the construction as a 3D model (STL, OBJ, glTF)
inline constexpr int EXPORT_ROTATION = 32851; // one turn of the view as an animation
inline constexpr int EXPORT_WEB_PAGE = 32852; // the construction in a web page of its own
inline constexpr int PRINT = 57607;
inline constexpr int PRINT_OPTIONS = 32783;
inline constexpr int OPTIONS = 32778;
inline constexpr int EXIT = 57665;
inline constexpr int RECENT_NONE = 32786;
inline constexpr int RECENT_FIRST = 32787; // entry i is RECENT_FIRST + i
inline constexpr int RECENT_LAST = 32796;
inline constexpr int RECENT_CLEAR = 32797;
// View
inline constexpr int FULL_SCREEN = 32774;
inline constexpr int STEP_BY_STEP = 32818;
inline constexpr int CONSTRUCTION_LIST = 32799;
inline constexpr int SHOW_HIDDEN = 32800;
inline constexpr int AUTO_ROTATE = 5103;
inline constexpr int AXES = 32801;
inline constexpr int CENTRAL_PROJECTION = 32809;
inline constexpr int PARALLEL_PROJECTION = 32810;
inline constexpr int VIEW_FIRST = 32802; // the seven standard views, 32802-32808
inline constexpr int VIEW_LAST = 32808;
inline constexpr int SHOW_ALL = 32838;
inline constexpr int TOOLBAR = 59392;
inline constexpr int TOOLBAR_2 = 116;
inline constexpr int STATUS_BAR = 59393;
inline constexpr int VIEWER_MODE = 32798;
// Edit
inline constexpr int UNDO = 57643;
inline constexpr int REDO = 57644;
inline constexpr int CUT = 57635;
inline constexpr int COPY = 57634;
inline constexpr int PASTE = 57637;
inline constexpr int DELETE_SELECTION = 57632;
inline constexpr int SELECT_ALL = 57642;
inline constexpr int COPY_IMAGE = 32780;
inline constexpr int COLOUR = 32828;
inline constexpr int SIZE_FIRST = 32830; // five sizes, 32830-32834
inline constexpr int SHAPE_SOLID = 32835;
inline constexpr int SHAPE_FLAT = 32836;
inline constexpr int FONT = 32829;
inline constexpr int ESCAPE = CMD_ESCAPE; // Esc: back to the selection tool
// Window
inline constexpr int CASCADE = 57650;
inline constexpr int TILE = 57652;
inline constexpr int CLOSE_ALL = 32779;
// Help
inline constexpr int HELP_CONTENTS = 32784;
inline constexpr int HELP = 32785;
inline constexpr int WEB_PAGE = 32827;
inline constexpr int ABOUT = 57664;
} // namespace cmd

// When a command is enabled; the frame decides each condition in one place.
enum class When : uint8_t {
    Always,
    Never,    // a menu entry that only informs: "(no recent files)" of the recent-files menu
    Document, // a document window is active
    Windows,  // a document window is open
    CanUndo,
    CanRedo,
    Selection, // the active construction has a selected element
    Clipboard, // there is something to paste
    Elements,  // the active construction has an element
    SelectionTakesColour,
    SelectionTakesFont,
    SelectionTakesShape,
    SelectionTakesSize,
    Tool,        // as the tools decide (a document is active)
    RecentEntry, // the recent-files list has the entry
};

// Whether the command's item and button show a check mark: a tick box, or a radio mark
// shared with the neighbouring radio items of its menu.
enum class Check : uint8_t { None, Box, Radio };
// Whether the command has a tooltip text of its own (the toolbar buttons, and About); the
// others show the frame's default, their menu text.
enum class Tip : uint8_t { Default, Own };

// The fixed label shown after the menu text and the keys that run the command. A null
// `keys` takes the label's; an empty one has no keys (the label then names a key that
// another command owns).
struct Shortcut {
    const char* label = nullptr;
    const char* keys = nullptr;
};

using CommandHandler = void (*)(CMainFrame& frame, int32_t command);
using CheckState = bool (*)(const CMainFrame& frame, int32_t command);
using IconPainter = QIcon (*)(int32_t command);

struct CommandRow {
    int32_t id = 0;
    TextKey text{}; // none for the recent-file entries, which show their paths
    Shortcut shortcut;
    IconPainter icon = nullptr;
    Check check = Check::None;
    Tip tip = Tip::Default;
    When enabled = When::Always;
    CommandHandler run = nullptr; // none for the commands that are never enabled
    CheckState checked = nullptr; // none for the commands without a state to show yet
    std::optional<ToolMode> tool; // the tool a tool command chooses
    int32_t count = 1;            // ids id ... id + count - 1 share the row (recent files)

    bool covers(int32_t command) const { return command >= id && command < id + count; }
};

// Every command, each tool command with its id and text from the tools table.
std::span<const CommandRow> commandTable();
// The row of a command id; null for an id that is no command.
const CommandRow* commandRow(int32_t command);
// The command id of a tool.
int32_t toolCommand(ToolMode tool);

// The text key of a toolbar button's tooltip, 0 for a command without one of its own.
int32_t tooltipKey(int command);

// The layout of the menu bar and of the main toolbar, naming commands by id or by tool.
struct LayoutEntry {
    enum Kind : uint8_t {
        COMMAND,
        TOOL,
        SEPARATOR,
        MENU,         // opens a (sub)menu titled by `value`, a text key
        END,          // closes it
        RECENT_FILES, // the recent-files submenu titled by `value`, filled at run time
    };
    Kind kind;
    int32_t value = 0;

    // The command id of a COMMAND or TOOL entry.
    int32_t command() const {
        return kind == TOOL ? toolCommand(static_cast<ToolMode>(value)) : value;
    }
};

std::span<const LayoutEntry> menuBarLayout();
// The buttons of toolbar 132, in order.
std::span<const LayoutEntry> mainToolbarLayout();
// The commands with keys of their own on the frame and no menu item (Esc).
std::span<const LayoutEntry> frameKeysLayout();

} // namespace kaln
