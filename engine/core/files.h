#pragma once

// Reading and writing the files the game keeps in its user data folder. A read tells a file that is not
// there (a first start) from one that cannot be read (a fault worth reporting); a write replaces the
// target atomically, so a crash or a full disk mid-write leaves the previous save whole.

#include "engine/core/result.h"

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

namespace engine {

// Never throws, unlike std::filesystem::exists; call it qualified, as engine::exists, since argument
// lookup also finds the standard one for a path.
bool exists(const std::filesystem::path& path);

// The whole file as bytes. ErrorCode::FileNotFound when it does not exist; CannotOpen or CannotRead,
// with the system's reason, when it exists but cannot be read. ErrorCode::TooLarge when it holds more
// than `max_bytes`; at most that much plus one buffer is read to tell, so a huge or endless file costs
// no more than a small one.
Result<std::string> read_all(const std::filesystem::path& path,
                             std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

// Writes a temporary file beside the target, flushes it to the disk and renames it over the target.
// On any failure the old file is untouched, the temporary is removed and the error says which step
// failed and why. Before writing it removes the temporaries of this same target that earlier writers
// left when they were killed mid-write; a temporary whose writer may still be alive is left alone.
Result<void> write_atomic(const std::filesystem::path& path, std::string_view bytes);

} // namespace engine
