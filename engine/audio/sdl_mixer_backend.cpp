#include "engine/audio/sdl_mixer_backend.h"

#include "engine/audio/audio_server.h"
#include "engine/core/load_report.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <future>
#include <unordered_map>

namespace engine {

static_assert(AudioServer::MIXER_MAX_VOLUME == MIX_MAX_VOLUME);

namespace {

// SDL_mixer's finished hook takes no user data, and there is one mixer per process, so the flag lives
// here. The hook runs on the audio thread and does nothing but set it.
std::atomic<bool> music_finished_flag{false};
std::atomic<bool> device_in_use{false};

void on_music_finished() { music_finished_flag.store(true); }

int to_mixer_volume(double volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0, AudioServer::MIXER_MAX_VOLUME)));
}

class SdlMixerBackend final : public AudioBackend {
public:
    SdlMixerBackend() = default;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    ~SdlMixerBackend() override {
        Mix_HookMusicFinished(nullptr);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [handle, chunk] : chunks_) Mix_FreeChunk(chunk);
        for (auto& [handle, music] : tunes_) Mix_FreeMusic(music);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        music_finished_flag.store(false);
        device_in_use.store(false);
    }

    const char* name() const override { return "sdl_mixer"; }

    void allocate_channels(int count) override { Mix_AllocateChannels(std::max(count, 0)); }

    AudioHandle load_sound(const std::string& path) override {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (chunk == nullptr) return refused(path);
        const AudioHandle handle = next_handle_++;
        chunks_.emplace(handle, chunk);
        return handle;
    }

    void free_sound(AudioHandle sound) override {
        const auto found = chunks_.find(sound);
        if (found == chunks_.end()) return;
        // The mixer halts every channel still playing the chunk before freeing it.
        Mix_FreeChunk(found->second);
        chunks_.erase(found);
    }

    bool play_channel(int channel, AudioHandle sound) override {
        const auto found = chunks_.find(sound);
        if (found == chunks_.end() || channel < 0) return false;
        return Mix_PlayChannel(channel, found->second, 0) == channel;
    }

    void halt_channel(int channel) override {
        if (channel >= 0) Mix_HaltChannel(channel);
    }

    bool is_channel_playing(int channel) const override { return channel >= 0 && Mix_Playing(channel) != 0; }

    void set_channel_volume(int channel, double volume) override {
        if (channel >= 0) Mix_Volume(channel, to_mixer_volume(volume));
    }

    AudioHandle load_music(const std::string& path) override {
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (music == nullptr) return refused(path);
        const AudioHandle handle = next_handle_++;
        tunes_.emplace(handle, music);
        return handle;
    }

    void free_music(AudioHandle music) override {
        const auto found = tunes_.find(music);
        if (found == tunes_.end()) return;
        if (music == current_music_) halt_music();
        Mix_FreeMusic(found->second);
        tunes_.erase(found);
    }

    bool play_music(AudioHandle music) override {
        const auto found = tunes_.find(music);
        if (found == tunes_.end()) return false;
        halt_music();
        if (Mix_PlayMusic(found->second, 0) != 0) return false;
        // A pause of the previous tune must not hold the new one silent.
        Mix_ResumeMusic();
        current_music_ = music;
        return true;
    }

    void pause_music() override { Mix_PauseMusic(); }
    void resume_music() override { Mix_ResumeMusic(); }

    void halt_music() override {
        // Halting calls the finished hook synchronously; that is a stop, not an end.
        Mix_HaltMusic();
        music_finished_flag.store(false);
        current_music_ = 0;
    }

    void set_music_volume(double volume) override { Mix_VolumeMusic(to_mixer_volume(volume)); }

    bool take_music_finished() override { return music_finished_flag.exchange(false); }

private:
    // The game goes on without the sound, so the reason is only worth a line on the console.
    static AudioHandle refused(const std::string& path) {
        report_load_failure(path, Mix_GetError());
        return 0;
    }

    std::unordered_map<AudioHandle, Mix_Chunk*> chunks_;
    std::unordered_map<AudioHandle, Mix_Music*> tunes_;
    AudioHandle next_handle_ = 1;
    AudioHandle current_music_ = 0;
};

} // namespace

SoundCardOpening::SoundCardOpening() {
    if (device_in_use.exchange(true)) {
        refused_ = "the audio device is already open";
        return;
    }
    // SDL's subsystems are started and stopped on this thread only; the worker asks the device alone.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        refused_ = SDL_GetError();
        device_in_use.store(false);
        return;
    }
    holds_audio_ = true;
    opening_ = std::async(std::launch::async, []() -> Opened {
        // Without the decoder the music and the cast sound fail to load one by one; say why once.
        if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
            std::fprintf(stderr, "velmora: no MP3 decoder (%s); music stays silent\n", Mix_GetError());
        }
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            Opened refused{nullptr, Mix_GetError()};
            Mix_Quit();
            return refused;
        }
        music_finished_flag.store(false);
        Mix_HookMusicFinished(on_music_finished);
        Mix_AllocateChannels(0);
        return Opened{std::make_unique<SdlMixerBackend>(), {}};
    });
}

SoundCardOpening::~SoundCardOpening() {
    std::string ignored;
    take(ignored);
    if (holds_audio_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device_in_use.store(false);
    }
}

std::unique_ptr<AudioBackend> SoundCardOpening::take(std::string& error) {
    if (!opening_.valid()) {
        error = refused_;
        return nullptr;
    }
    Opened opened = opening_.get();
    refused_ = "the sound card was already taken";
    if (!opened.card) {
        error = opened.error;
        return nullptr;
    }
    // The card stops SDL's audio itself when it closes.
    holds_audio_ = false;
    return std::move(opened.card);
}

std::unique_ptr<AudioBackend> open_sdl_mixer_backend(std::string& error) { return SoundCardOpening().take(error); }

} // namespace engine
