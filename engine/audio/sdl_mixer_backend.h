#pragma once

// The sound card through SDL_mixer: 44.1 kHz, stereo, 1024-sample buffer. Only one can be open at a time,
// since the mixer is one device for the whole process.

#include "engine/audio/audio_backend.h"

#include <future>
#include <memory>
#include <string>

namespace engine {

// The sound card, opened on a worker thread. A device can take a tenth of a second to answer, or to say there
// is none, and the window and its renderer need not wait for that: start the opening before them and take
// the card after. Made on the thread that uses the mixer, which is also where take() and the destructor run.
class SoundCardOpening {
public:
    SoundCardOpening();
    SoundCardOpening(const SoundCardOpening&) = delete;
    SoundCardOpening& operator=(const SoundCardOpening&) = delete;
    // Waits for the device; one never taken is closed again. Where there was none, SDL's audio stops only
    // here, since stopping it can wait a tenth of a second for SDL's watch on the devices: an app keeps its
    // opening until it closes.
    ~SoundCardOpening();

    // Waits for the device and hands it over. Null, with the reason in `error`, when there is none, when one
    // is already open, or when it was taken before.
    std::unique_ptr<AudioBackend> take(std::string& error);

private:
    struct Opened {
        std::unique_ptr<AudioBackend> card;
        std::string error;
    };
    std::future<Opened> opening_;
    std::string refused_;
    // SDL's audio, started here and not handed over with a card.
    bool holds_audio_ = false;
};

// Opens the card and waits for it: null, with the reason in `error`, when there is no device or one is already
// open.
std::unique_ptr<AudioBackend> open_sdl_mixer_backend(std::string& error);

} // namespace engine
