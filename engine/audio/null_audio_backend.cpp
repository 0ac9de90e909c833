#include "engine/audio/null_audio_backend.h"

namespace engine {

AudioHandle NullAudioBackend::remember(const std::string& path) {
    const AudioHandle handle = next_handle_++;
    loaded_.emplace(handle, path);
    return handle;
}

} // namespace engine
