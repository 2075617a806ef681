/*
 * Builds a single HTML page with a construction inside it. The template is read whole, its title
 * and construction slot are replaced in memory, with the title escaped and the bytes in base64,
 * and only a completely filled page is handed on to be written. An empty result stands for a
 * template without the slot, which the export reports as having no page.
 */
#include "services/web_page_export.h"

#include <fstream>
#include <iterator>

#include "document/file_access.h"
#include "services/data_folders.h"

namespace kaln {

namespace {

// The slot web/build.mjs leaves for the construction, and its title.
constexpr std::string_view CONSTRUCTION_SLOT_START =
    "<script type=\"application/x-kaln3d\" id=\"kaln3d-construction\" data-name=\"";
// Begins with the quote that closes data-name, so whatever name the template holds lies between
// the two markers and is dropped.
constexpr std::string_view CONSTRUCTION_SLOT_END = "\"></script>";
constexpr std::string_view TITLE_SLOT = "<title>KALN 3D</title>";

std::string base64(std::span<const uint8_t> bytes) {
    static constexpr char DIGITS[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / 57 + 1);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes make 24 bits, read out as four 6-bit digits; bytes past the end count as
        // zero and their digits become "=". The single byte 0x4D gives 19, 16 and two pads:
        // "TQ==".
        const uint32_t n = (uint32_t{bytes[i]} << 16) |
                           (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                           (i + 2 < bytes.size() ? uint32_t{bytes[i + 2]} : 0);
        out += DIGITS[(n >> 18) & 63];
        out += DIGITS[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? DIGITS[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? DIGITS[n & 63] : '=';
        // Lines of 76 characters keep the page readable in an editor.
        if ((i / 3 + 1) % 19 == 0)
            out += '\n';
    }
    return out;
}

// A text as it may stand in an HTML attribute or element.
std::string escaped(std::string_view text) {
    // Each input character is replaced once and the output is not read again, so the "&" of an
    // added "&lt;" is not escaped a second time.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

std::filesystem::path webPageTemplate(const std::filesystem::path& executable) {
    return programDataFolder(executable, "web") / "kaln3d.html";
}

std::string webPageWith(std::string_view page, std::span<const uint8_t> construction,
                        std::string_view title) {
    const std::size_t slot = page.find(CONSTRUCTION_SLOT_START);
    if (slot == std::string_view::npos)
        return {};
    const std::size_t nameEnd = page.find(CONSTRUCTION_SLOT_END, slot);
    if (nameEnd == std::string_view::npos)
        return {};
    std::string out;
    out.reserve(page.size() + construction.size() * 4 / 3 + 256);
    // Searched only before the slot, so a match ends at or before it and the length of the text
    // between the two cannot wrap below zero.
    const std::size_t titleAt = page.substr(0, slot).find(TITLE_SLOT);
    if (titleAt != std::string_view::npos) {
        out += page.substr(0, titleAt);
        out += "<title>";
        out += escaped(title);
        out += " - KALN 3D</title>";
        out += page.substr(titleAt + TITLE_SLOT.size(), slot - titleAt - TITLE_SLOT.size());
    } else {
        out += page.substr(0, slot);
    }
    out += CONSTRUCTION_SLOT_START;
    out += escaped(title);
    out += "\">\n";
    // Base64 has no "<", so the data cannot close the script element early.
    out += base64(construction);
    out += "</script>";
    out += page.substr(nameEnd + CONSTRUCTION_SLOT_END.size());
    return out;
}

WebPageExport exportWebPage(const std::filesystem::path& pageTemplate,
                            std::span<const uint8_t> construction, std::string_view title,
                            const std::filesystem::path& target) {
    std::ifstream in(pageTemplate, std::ios::binary);
    if (!in)
        return WebPageExport::NoPage;
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string filled = webPageWith(page, construction, title);
    if (filled.empty())
        return WebPageExport::NoPage;
    // Saved as every file of the program is: whole or not at all.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(filled.data()),
                                         filled.size());
    return replaceFileContents(target, bytes) ? WebPageExport::Written : WebPageExport::NotWritten;
}

std::filesystem::path withWebPageExtension(const std::filesystem::path& chosen) {
    // A dot in the name counts as an extension: "cube" becomes "cube.html", but "cube.v2" stays,
    // as does a path ending in a slash.
    if (chosen.empty() || chosen.has_extension() || !chosen.has_filename())
        return chosen;
    std::filesystem::path p = chosen;
    p += ".html";
    return p;
}

} // namespace kaln
