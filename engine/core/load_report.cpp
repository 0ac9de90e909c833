/*
 * Prints a load failure to stderr, using a process-wide set of paths to drop repeats.
 */
#include "engine/core/load_report.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace engine {

bool report_load_failure(std::string_view path, std::string_view reason) {
    static std::mutex guard;
    static std::set<std::string, std::less<>> reported;
    {
        // One lock spans lookup and insert; otherwise two threads could both report the same path.
        const std::lock_guard<std::mutex> lock(guard);
        if (reported.contains(path)) return false;
        reported.emplace(path);
    }
    // A string_view need not end in a null, hence the explicit lengths.
    std::fprintf(stderr, "velmora: cannot load %.*s: %.*s\n", int(path.size()), path.data(), int(reason.size()),
                 reason.data());
    return true;
}

} // namespace engine
