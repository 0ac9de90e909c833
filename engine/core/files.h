#pragma once

// Reading and writing the files the game keeps in its user data folder. A read tells a file that is not
// there (a first start) from one that cannot be read (a fault worth reporting) and takes only plain files
// of a bounded size, so nothing a player (or a prank) puts under a save's name can hang or exhaust the
// game; a write replaces the target atomically, so a crash or a full disk mid-write leaves the previous
// save whole.

#include "engine/core/result.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Never throws, unlike std::filesystem::exists; call it qualified, as engine::exists, since argument
// lookup also finds the standard one for a path. A name that cannot be followed (a link that loops, a
// folder that may not be searched) counts as there: it is a file that cannot be read, not a first start.
bool exists(const std::filesystem::path& path);

// The whole file as bytes. ErrorCode::FileNotFound when it does not exist; CannotOpen or CannotRead,
// with the system's reason, when it exists but cannot be read (a folder is CannotRead with EISDIR).
// NotAFile for anything but a plain file (a pipe, a device, a socket, or a link to one): it is opened
// without waiting for a writer and never read. ErrorCode::TooLarge when it holds more than `max_bytes`;
// the read itself stops one buffer past the cap, so a file that grows while it is read, or lies about
// its size, costs no more than a small one.
Result<std::string> read_all(const std::filesystem::path& path, std::size_t max_bytes);

// Writes a temporary file beside the target, flushes it to the disk and renames it over the target.
// A target that is there but is not a plain file (a folder, a pipe, a device, or a link to one) is
// refused with CannotWrite and left as it is: the rename would put a file in its place. On any failure
// the old file is untouched, the temporary is removed and the error says which step
// failed and why. Before writing it removes the temporaries of this same target that earlier writers
// left when they were killed mid-write; a temporary whose writer may still be alive is left alone.
Result<void> write_atomic(const std::filesystem::path& path, std::string_view bytes);

} // namespace engine
