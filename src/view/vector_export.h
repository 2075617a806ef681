#pragma once

#include <filesystem>
#include <string>

#include "document/construction.h"

class QPainter;

// Vector pictures of a construction's view for print: SVG through QSvgGenerator and PDF
// through QPdfWriter. Points, lines, circles and edges are paths, faces and surfaces filled
// paths, all in the painter's order of scene/depth_order.h; name labels, numbers and texts
// are text. Where the screen and a vector picture must differ, the picture takes the
// physically consistent order: transparent surfaces that cross are cut along their crossing
// and each piece shows through what lies in front of it (the screen hides a later surface
// behind an earlier one), and what lies inside a sphere shows between its two halves.

namespace kaln {

enum class VectorFormat { Svg, Pdf };

struct VectorPictureSpec {
    VectorFormat format = VectorFormat::Svg;
    int width = 1024; // the picture in pixels of 1/96 inch
    int height = 768;
    // Texts, screen-sized points and lines this many times as large as at 96 dpi, and the
    // texts anchored to the window as many times as far from its corner (their rectangles
    // are kept in pixels of one device pixel each).
    double scale = 1.0;
    bool transparent = false; // no background
    bool showHidden = false;
    std::string invalidValueText; // shown by numbers without a valid value
    std::string title;            // the document's title, when it has one
};

enum class VectorExportResult { Saved, CannotCreateFile, Failed };

// Paints the picture on an open painter whose device is request.width × request.height pixels.
void paintVectorPicture(QPainter& painter, Construction& construction,
                        const VectorPictureSpec& request);

// Writes the picture to `path` through a temporary file beside it, renamed over `path` only
// when complete.
VectorExportResult writeVectorPictureFile(Construction& construction,
                                          const VectorPictureSpec& request,
                                          const std::filesystem::path& path, std::string& error);

} // namespace kaln
