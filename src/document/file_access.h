#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

// Whole-file reading and replacing for the construction files (and the pictures the program
// saves): a read that neither blocks nor runs away on a device or a pipe, and a save that
// leaves either the old file or the new one, whole.

namespace kaln {

// No construction file comes near this; a larger one is refused unread.
inline constexpr std::uint64_t MAX_READ_FILE_BYTES = std::uint64_t{1} << 30;

enum class FileReadStatus {
    Read,
    CannotOpen, // missing, unreadable, or failed while reading
    NotRegular, // a folder, a device, a pipe or a socket
    TooLarge,   // more than the limit
};

// Reads the whole of the regular file at `path`, at most `limit` bytes. Opening does not
// wait for a writer on a pipe, and nothing but a regular file is read at all.
FileReadStatus readRegularFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                               std::uint64_t limit = MAX_READ_FILE_BYTES);

// Writes all of `bytes` to the open file `fd`; false when any write fails. The save takes the
// writer as a parameter so that a test can make it fail halfway.
using WriteAllFunction = bool (*)(int fd, std::span<const std::uint8_t> bytes);
bool writeAll(int fd, std::span<const std::uint8_t> bytes);

// Whether a save may put a file at `path`. A link is followed to what it names.
enum class SaveTarget {
    Writable,     // nothing there yet, or a regular file the user may write
    NotRegular,   // a folder, a device, a pipe or a socket: never replaced by a file
    DanglingLink, // a link to nothing
    ReadOnly,     // a regular file the user may not write
};
SaveTarget checkSaveTarget(const std::filesystem::path& path);

// Writes `bytes` to a new file of a fresh name in the folder of `path` and renames it over
// `path` once it is complete and flushed to the disk, so a failed or interrupted save leaves
// any previous file as it was. The new file keeps the permissions of the one it replaces
// (and its group, where the user owns it); a file that did not exist gets those a plain
// create gives. Nothing of a failed save stays behind. A link is followed: its target is
// replaced and the link stays. A target that checkSaveTarget does not find Writable is
// refused untouched.
//
// The temporary file (NAME.saving-XXXXXX) is locked while it is written; a save that was
// killed leaves it unlocked, and the next save of NAME removes such leftovers.
bool replaceFileContents(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         WriteAllFunction write = writeAll);

// The name pattern of those temporary files: NAME + TEMPORARY_INFIX + six characters.
inline constexpr char TEMPORARY_INFIX[] = ".saving-";

} // namespace kaln
