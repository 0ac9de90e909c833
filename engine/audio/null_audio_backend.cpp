#include "engine/audio/null_audio_backend.h"

#include "engine/core/load_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

AudioHandle NullAudioBackend::remember(const std::string& path) {
    // Only existence is checked: decoding would cost start-up time for sounds nobody hears.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        report_load_failure(path, std::strerror(errno));
        return 0;
    }
    std::fclose(file);
    const AudioHandle handle = next_handle_++;
    loaded_.emplace(handle, path);
    return handle;
}

} // namespace engine
