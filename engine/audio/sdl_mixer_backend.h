#pragma once

// The sound card through SDL_mixer: 44.1 kHz, stereo, 1024-sample buffer. Only one can be open at a time,
// since the mixer is one device for the whole process.

#include "engine/audio/audio_backend.h"

#include <memory>
#include <string>

namespace engine {

// Null, with the reason in `error`, when there is no device or one is already open.
std::unique_ptr<AudioBackend> open_sdl_mixer_backend(std::string& error);

} // namespace engine
