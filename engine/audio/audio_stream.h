#pragma once

// Loaded sounds and tunes. A stream owns its backend handle and frees it when the last player lets go,
// and it keeps the backend alive until then, so streams may outlive the server that loaded them.

#include "engine/audio/audio_backend.h"

#include <memory>
#include <string>
#include <utility>

namespace engine {

// A short effect, decoded whole into memory (WAV or MP3).
class AudioStream {
public:
    AudioStream(std::shared_ptr<AudioBackend> backend, AudioHandle handle, std::string path)
        : backend_(std::move(backend)), handle_(handle), path_(std::move(path)) {}
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;
    ~AudioStream() { backend_->free_sound(handle_); }

    AudioHandle handle() const { return handle_; }
    const std::string& path() const { return path_; }

private:
    std::shared_ptr<AudioBackend> backend_;
    AudioHandle handle_;
    std::string path_;
};

// A tune, decoded while it plays; only one plays at a time.
class MusicStream {
public:
    MusicStream(std::shared_ptr<AudioBackend> backend, AudioHandle handle, std::string path)
        : backend_(std::move(backend)), handle_(handle), path_(std::move(path)) {}
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;
    ~MusicStream() { backend_->free_music(handle_); }

    AudioHandle handle() const { return handle_; }
    const std::string& path() const { return path_; }

private:
    std::shared_ptr<AudioBackend> backend_;
    AudioHandle handle_;
    std::string path_;
};

} // namespace engine
