/*
 * Keeps the recently used paths in order and within their limit, and builds the menu text of each.
 */
#include "document/recent_files.h"

#include <algorithm>

#include "document/construction.h"

namespace kaln {

void RecentFiles::add(const std::string& path) {
    // The old entry goes before the size is looked at, so adding a listed file again does not push
    // out the oldest one.
    std::erase_if(entries_, [&](const std::string& entry) { return sameFile(entry, path); });
    // Cut to nine, so that the insert brings it back to ten.
    if (entries_.size() >= MAX_RECENT_FILES)
        entries_.resize(MAX_RECENT_FILES - 1);
    entries_.insert(entries_.begin(), path);
}

void RecentFiles::appendStored(const std::string& path) {
    if (entries_.size() < MAX_RECENT_FILES)
        entries_.push_back(path);
}

// Requires i < size(); the index is not checked.
std::string RecentFiles::menuLabel(std::size_t i) const {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "&" + std::string&&.
    std::string label = "&";
    label += std::to_string(i);
    label += ' ';
    label += entries_[i];
    return label;
}

} // namespace kaln
