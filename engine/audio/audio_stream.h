#pragma once

// Loaded sounds and tunes. A stream owns its backend handle and frees it when the last player lets go,
// and it keeps the backend alive until then, so streams may outlive the server that loaded them.

#include "engine/audio/audio_backend.h"

#include <memory>
#include <string>
#include <utility>

namespace engine {

// A loaded sound or tune: frees its handle through the backend call `Free` when the last holder lets go.
template <void (AudioBackend::*Free)(AudioHandle)>
class LoadedAudio {
public:
    LoadedAudio(std::shared_ptr<AudioBackend> backend, AudioHandle handle, std::string path)
        : backend_(std::move(backend)), handle_(handle), path_(std::move(path)) {}
    LoadedAudio(const LoadedAudio&) = delete;
    LoadedAudio& operator=(const LoadedAudio&) = delete;
    ~LoadedAudio() { ((*backend_).*Free)(handle_); }

    AudioHandle handle() const { return handle_; }
    const std::string& path() const { return path_; }

private:
    std::shared_ptr<AudioBackend> backend_;
    AudioHandle handle_;
    std::string path_;
};

// A short effect, decoded whole into memory (WAV or MP3).
using AudioStream = LoadedAudio<&AudioBackend::free_sound>;
// A tune, decoded while it plays; only one plays at a time.
using MusicStream = LoadedAudio<&AudioBackend::free_music>;

} // namespace engine
