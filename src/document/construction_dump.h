#pragma once

#include <string>

#include "document/construction_file.h"

// A construction as one JSON object: the header's settings and camera, then every element
// with its common fields and the class fields the one description of them names
// (model/element_fields.h). What `kaln3d --dump` prints, and the web module's dump.

namespace kaln {

// The JSON text, ending in a newline, of a list as it stands (recompute it first). Renumbers
// the list.
std::string constructionJson(const FileHeader& header, ElementList& list);

} // namespace kaln
