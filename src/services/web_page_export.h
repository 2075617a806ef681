#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

// "Export as web page": one HTML file holding the page (the web module, its script and
// styles, built into web/kaln3d.html among the program's own files) with a construction
// embedded in it, which opens from disk or from any web server without a network.

namespace kaln {

// The page the exports are made from, among the program's own files.
std::filesystem::path webPageTemplate(const std::filesystem::path& executable);

// The page with `construction` (a construction file's bytes) in its slot and `title` as its
// title; empty when the page has no slot for it (not the program's page).
std::string webPageWith(std::string_view page, std::span<const uint8_t> construction,
                        std::string_view title);

enum class WebPageExport { Written, NoPage, NotWritten };

// Writes the page with the construction to `target`; on a failure a file that was there
// before stays as it was.
WebPageExport exportWebPage(const std::filesystem::path& pageTemplate,
                            std::span<const uint8_t> construction, std::string_view title,
                            const std::filesystem::path& target);

// "name.html" for a chosen name without an extension.
std::filesystem::path withWebPageExtension(const std::filesystem::path& chosen);

} // namespace kaln
