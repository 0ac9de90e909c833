#pragma once

// Tells the player's terminal, once per file, that a picture or sound of the game could not be loaded.
// A missing file otherwise only shows as a blank sprite or a silent click, and a build pointed at the
// wrong data would run on looking broken while saying nothing. Loads are cached or retried per use, so
// each path is named only the first time.

#include <string_view>

namespace engine {

// Writes "velmora: cannot load <path>: <reason>" to stderr unless this path was already reported in this
// process; true when it wrote.
bool report_load_failure(std::string_view path, std::string_view reason);

} // namespace engine
