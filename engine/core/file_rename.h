#pragma once

// Moving a file to a new name without ever replacing what already holds that name: the check and the move
// are one step of the file system, so two writers that pick the same name at the same moment cannot both
// win. Used to set a file aside (a save that does not load) before something new takes its place.

#include "engine/core/result.h"

#include <filesystem>

namespace engine {

enum class RenameOutcome { Moved, NameTaken };

// Renames `from` to `to` in place (nothing is copied, so a file of any size or kind moves at once).
// NameTaken when something is already called `to`, which stays as it was; an error, with the system's
// reason, when the move itself fails. Both names must lie on the same file system.
Result<RenameOutcome> rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace engine
