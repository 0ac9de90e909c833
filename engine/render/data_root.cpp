#include "engine/render/data_root.h"

#include <SDL.h>

#include <cstdlib>

namespace engine {

std::string default_data_root() {
    if (const char* env = std::getenv("VELMORA_DATA_ROOT"); env != nullptr && env[0] != '\0') return env;
#ifdef VELMORA_BAKED_DATA_ROOT
    // Nothing was baked beside this build's programs: they load the tree it was configured with.
    return VELMORA_BAKED_DATA_ROOT;
#else
    // SDL_GetBasePath works before SDL_Init and without video, which is what headless tools need.
    std::string root;
    if (char* base = SDL_GetBasePath()) {
        root = base;
        SDL_free(base);
    }
    if (root.empty()) root = "./";
    return root;
#endif
}

std::string resolve_data_path(std::string_view relative, std::string_view root) {
    if (!relative.empty() && relative.front() == '/') return std::string(relative);
    std::string base = root.empty() ? default_data_root() : std::string(root);
    if (!base.empty() && base.back() != '/') base.push_back('/');
    while (relative.starts_with("./")) relative.remove_prefix(2);
    base.append(relative);
    return base;
}

} // namespace engine
