#pragma once

// Where the game's baked art and assets live: the build tree's top, beside the executables. The environment
// variable VELMORA_DATA_ROOT overrides it (tests and tools point it at their build tree). A build that bakes
// nothing of its own (the sanitizer tree, configured with another tree's bake) has that tree built in, so
// its game finds the art and sounds too.

#include <string>
#include <string_view>

namespace engine {

std::string default_data_root();
// `relative` joined to `root` (or to the default root when `root` is empty); absolute paths stay as they are.
std::string resolve_data_path(std::string_view relative, std::string_view root = {});

} // namespace engine
