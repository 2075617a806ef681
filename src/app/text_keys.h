#pragma once

#include <array>
#include <cstdint>

// Every language-text key the program looks up. Each language file gives a text for every
// key listed here; the language-file tests hold the shipped files to this list.

namespace kaln {

inline constexpr auto TEXT_KEYS = std::to_array<int32_t>({
    // Main menu: File (menu texts; several also serve as toolbar tooltips).
    10000, // "File"
    10001, // "New": new construction
    10002, // "Open...": open a construction
    10003, // "Open recent": recent-files submenu
    10004, // "(no recent files)": recent-files submenu while empty
    10005, // "Clear list": empties the recent-files list
    10006, // "Save"
    10007, // "Save as..."
    10008, // "Save as bitmap..."
    10010, // "Print"
    10011, // "Print options..."
    10015, // "Close": close the active construction
    10020, // "Options...": opens the options sheet
    10025, // "Exit"

    // Main menu: View. 10037, 10051 and 10052 also caption the view page of the options sheet.
    10030, // "View"
    10031, // "Full screen"
    10032, // "Step by step": step-by-step playback
    10033, // "Construction list": shows or hides the list pane
    10035, // "Show hidden elements"
    10036, // "Automatic rotation"
    10037, // "Axes"
    10045, // "Move view": navigation tool, also its status prompt
    10046, // "Zoom": navigation tool, also its status prompt
    10047, // "Rotate view": navigation tool, also its status prompt
    10050, // "Standard views": views submenu
    10051, // "Central projection"
    10052, // "Parallel projection"
    10053, // "Centre view": standard views, in command order
    10054, // "XY (up)"
    10055, // "XY (down)"
    10056, // "XZ (up)"
    10057, // "XZ (down)"
    10058, // "YZ (up)"
    10059, // "YZ (down)"
    10060, // "Toolbar"
    10061, // "Toolbar 2"
    10062, // "Status Bar"
    10063, // "Viewer mode"

    // Main menu: Edit (its size, shape, colour and font items use option keys below).
    10070, // "Edit"
    10071, // "Undo"
    10072, // "Redo"
    10073, // "Cut"
    10074, // "Copy"
    10075, // "Paste"
    10076, // "Delete"
    10077, // "Select all"
    10078, // "Copy image to clipboard"

    // Main menu: the other top-level menus, Window and Help.
    10100, // "Construct"
    10105, // "Measure and calculate"
    10110, // "Transform"
    10280, // "Window"
    10281, // "Cascade"
    10282, // "Tile"
    10283, // "Close all"
    10300, // "Help"
    10301, // "Help contents"
    10302, // "Help": context help (F1)
    10308, // "KALN on the web": opens the maker's web page
    10310, // "About KALN 3D..."

    // Context menu of the text editor.
    10400, // "Cut"
    10401, // "Copy"
    10402, // "Paste"
    10403, // "Clear"
    10404, // "Select all"

    // Tool names: menu items, toolbar texts and tooltips, and the tools' status prompts.
    // 10555, 10600, 10610 and 10950 are also the titles of the dialogs these tools open.
    10500, // "Select"
    10510, // "Redefine point"
    10550, // "Free point"
    10551, // "Intersection point"
    10555, // "Plot points...": also the fixed-points dialog title
    10556, // "Point from coordinates"
    10560, // "Segment"
    10565, // "Vector"
    10570, // "Line"
    10575, // "Ray"
    10580, // "Circle"
    10581, // "Arc"
    10585, // "Intersection line"
    10590, // "Plane"
    10595, // "Polygon"
    10600, // "Regular polygon": also the sides dialog title
    10605, // "Sphere"
    10610, // "Regular polyhedron": also the solid dialog title
    10700, // "Midpoint"
    10701, // "Circle centre"
    10705, // "Mediator plane"
    10710, // "Parallel"
    10715, // "Perpendicular"
    10716, // "Vector sum"
    10720, // "Central symmetry"
    10725, // "Axial symmetry"
    10730, // "Symmetry in a plane"
    10735, // "Translation"
    10740, // "Rotation"
    10745, // "Point moved by a number"
    10770, // "Locus"
    10820, // "Length/Distance"
    10825, // "Angle"
    10830, // "Area"
    10835, // "Volume"
    10850, // "Calculate"
    10855, // "Parameter"
    10870, // "Coordinates"
    10900, // "Edit element"
    10910, // "Delete element"
    10915, // "Hide/Show"
    10950, // "Text": also the text editor's title

    // Messages, prompts and dialog titles.
    20000, // "Open or create a construction": status bar without a document
    20005, // "Construction": title of a new document, followed by a space and its number
    20006, // "No more than 99 constructions can be open at..."
    20007, // "The file cannot be opened."
    20008, // "All files (*.*)": file filter, followed by |*.*|
    20009, // "KALN 3D constructions (*.k3d)": file filter, followed by |*.k3d|
    20011, // "Windows bitmaps (*.bmp)": file filter, followed by |*.bmp|
    20020, // "Clear the list of recent files?"
    20021, // "The help file cannot be found."
    20025, // "Save the changes to": followed by a space, the title and " ?"
    20100, // "The OpenGL drawing context cannot be created.": first line of the OpenGL failure
    20200, // "The program will close now.": second line of the OpenGL failure
    20300, // "The file cannot be written."
    20310, // "This file was made with a newer version of KA..."
    20315, // "This file is not a KALN 3D construction."
    20400, // "This coordinate cannot be evaluated.": fixed-points dialog
    20410, // "The point cannot be redefined in this way."
    20500, // "Point coordinates": fixed-points dialog title when editing
    20550, // "Parameter": parameter dialog title, followed by " : " and the name
    20580, // "Calculator": calculator title
    20590, // "New parameter": calculator title in parameter mode
    20600, // "The expression is too long (at most 100 chara..."
    20610, // "The expression cannot be evaluated."
    20620, // "undefined": shown in place of a number's value
    20630, // "Number of sides:": sides dialog label

    // Options sheet, and the size, shape, colour and font items of the Edit menu and the
    // element properties dialog.
    30000, // "Options": sheet title
    30001, // "General": first page
    30010, // "Background colour": documents and list pane
    30011, // "Hidden elements colour"
    30012, // "Selection colour"
    30015, // "Language"
    30020, // "Cursor message font..."
    30021, // "Cursor message in the element's colour"
    30050, // "Apply to new documents"
    30051, // "Default values": resets the page
    30100, // "Fonts"
    30101, // "Font...": font button and Edit menu item
    30110, // "Colour...": Edit menu item
    30200, // "Elements": page of the new elements' appearance
    30205, // "Appearance of new elements"
    30210, // "Antialiasing"
    30215, // "Size": size submenu
    30216, // "Very small": size index 0
    30217, // "Small": size index 1
    30218, // "Medium": size index 2
    30219, // "Large": size index 3
    30220, // "Very large": size index 4
    30225, // "Shape": shape submenu
    30230, // "Flat": shape index 1; axes drawn as lines
    30231, // "Solid": shape index 0; axes drawn as solid arrows
    30350, // "Texts": font choice 0
    30355, // "Numbers": font choice 1
    30360, // "Names": font choice 2
    30400, // "View": page of the active construction's view
    30450, // "Automatic rotation"
    30453, // "Slow": rotation speed 1
    30454, // "Normal": rotation speed 2
    30455, // "Fast": rotation speed 3
    30460, // "Reverse direction"
    30500, // "Decimals of new numbers"
    30510, // "Angle unit"
    30520, // "Axes length"

    // Kind names: cursor message, composed type names, appearance categories of the options.
    50100, // "Point"
    50105, // "Coordinates"
    50110, // "Vector"
    50111, // "Segment"
    50115, // "Line"
    50120, // "Ray"
    50125, // "Circle"
    50130, // "Arc"
    50150, // "Plane"
    50155, // "Polygon"
    50160, // "Regular polygon"
    50165, // "Sphere"
    50170, // "Regular polyhedron"
    50200, // "Locus curve"
    50210, // "Locus surface"
    50250, // "Number"
    50300, // "Text"

    // Element type names: construction list, step-by-step caption, status bar, dialog titles.
    // 50766-50770 also label the solid dialog's buttons.
    50500, // "Free point"
    50501, // "Fixed point"
    50502, // "Point from numbers"
    50505, // "Coordinates"
    50507, // "Coordinate x"
    50508, // "Coordinate y"
    50509, // "Coordinate z"
    50510, // "Segment"
    50512, // "Vector"
    50514, // "Line"
    50516, // "Ray"
    50520, // "Circle through 3 points"
    50521, // "Circle around an axis"
    50523, // "Arc through 3 points"
    50525, // "Plane through 3 points"
    50530, // "Polygon"
    50535, // "Sphere"
    50540, // "Midpoint"
    50541, // "Centre of a circle"
    50542, // "Centre of an arc"
    50545, // "Mediator plane"
    50550, // "Parallel line"
    50555, // "Parallel plane"
    50556, // "Perpendicular plane"
    50560, // "Perpendicular line"
    50561, // "Normal line"
    50570, // "Vector sum"
    50650, // "Distance point-point"
    50651, // "Distance point-line"
    50652, // "Distance point-plane"
    50653, // "Distance line-line"
    50655, // "Length"
    50656, // "Circumference"
    50657, // "Arc length"
    50660, // "Perimeter"
    50665, // "Angle"
    50670, // "Area of a circle"
    50671, // "Area of a polygon"
    50672, // "Area of a sphere"
    50680, // "Volume of a sphere"
    50685, // "Parameter"
    50690, // "Calculated number"
    50750, // "Vertex of a regular polygon"
    50755, // "Vertex of a polyhedron"
    50760, // "Regular polygon"
    50766, // "Tetrahedron"
    50767, // "Cube"
    50768, // "Octahedron"
    50769, // "Dodecahedron"
    50770, // "Icosahedron"
    50775, // "Area of a tetrahedron"
    50776, // "Area of a cube"
    50777, // "Area of an octahedron"
    50778, // "Area of a dodecahedron"
    50779, // "Area of an icosahedron"
    50780, // "Volume of a tetrahedron"
    50781, // "Volume of a cube"
    50782, // "Volume of an octahedron"
    50783, // "Volume of a dodecahedron"
    50784, // "Volume of an icosahedron"
    50800, // "Central symmetry": images: followed by " (", the kind name and ")"
    50801, // "Axial symmetry"
    50802, // "Symmetry in a plane"
    50803, // "Translation"
    50804, // "Rotation"
    50810, // "Point moved by a number"
    50820, // "Point on an element"
    50840, // "Locus of a point"
    50845, // "Locus surface": the three surface loci
    50850, // "Intersection": followed by " (", the kind name and ")"
    50900, // "Text"

    // Construction list pane and step-by-step playback.
    60000, // "Construction list": pane title; group box of the options
    60015, // "There are no elements to show."
    60020, // "View hidden elements"
    60025, // "Copy list to clipboard"
    60100, // "first step": caption suffix at step 1
    60110, // "last step": caption suffix at the last step
    60120, // "Delete the elements that follow this step?"
});

} // namespace kaln
