#pragma once

// Reading and writing the files the game keeps in its user data folder. A read tells a file that is not
// there (a first start) from one that cannot be read (a fault worth reporting); a write replaces the
// target atomically, so a crash or a full disk mid-write leaves the previous save whole.

#include "engine/core/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Never throws, unlike std::filesystem::exists; call it qualified, as engine::exists, since argument
// lookup also finds the standard one for a path.
bool exists(const std::filesystem::path& path);

// The whole file as bytes. ErrorCode::FileNotFound when it does not exist; CannotOpen or CannotRead,
// with the system's reason, when it exists but cannot be read.
Result<std::string> read_all(const std::filesystem::path& path);

// Writes a temporary file beside the target, flushes it to the disk and renames it over the target.
// On any failure the old file is untouched, the temporary is removed and the error says which step
// failed and why.
Result<void> write_atomic(const std::filesystem::path& path, std::string_view bytes);

} // namespace engine
