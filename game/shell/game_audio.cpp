#include "game/shell/game_audio.h"

#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/audio/music_player.h"
#include "engine/render/data_root.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"

#include <algorithm>

namespace {

constexpr int MASTER_BUS = engine::AudioServer::MASTER_BUS;

} // namespace

GameAudio::GameAudio() : Node(std::string(NODE_NAME)) {
    for (std::size_t i = 0; i < SOUNDS.size(); ++i) effects_[i].entry = &SOUNDS[i];
}

GameAudio::~GameAudio() { _release_all(); }

// -- Start and end ---------------------------------------------------------------------------------

void GameAudio::enter_tree() {
    // The shell may switch the gameplay scene's processing off; music and clicks go on regardless.
    set_process_mode(engine::ProcessMode::Always);
    engine::SceneTree* tree = get_tree();
    const engine::AppServices& services = tree->get_services();
    audio_ = services.audio;
    clock_ = services.clock != nullptr ? services.clock : &fallback_clock_;
    playback_enabled_ = !services.os.is_headless();

    if (audio_ != nullptr) {
        const std::string& root = tree->get_texture_cache().data_root();
        for (EffectSlot& slot : effects_) {
            slot.stream = audio_->load_stream(engine::resolve_data_path(slot.entry->path, root));
        }
        for (auto& voice : voices_) voice = audio_->create_player();
        for (std::size_t i = 0; i < MUSIC_PATHS.size(); ++i) {
            music_tracks_[i] = audio_->load_music(engine::resolve_data_path(MUSIC_PATHS[i], root));
        }
        engine::MusicPlayer& music = audio_->music();
        music_index_ = 0;
        music.set_stream(music_tracks_[0]);
        music.set_volume_db(static_cast<float>(MUSIC_VOLUME_DB));
        // Delivered by the audio server's per-frame update on the main thread, never from the mixer's.
        music_finished_connection_ = music.finished.connect_scoped([this] { _on_music_finished(); });
    }

    node_added_connection_ = tree->node_added.connect_scoped([this](engine::Node* node) { _on_tree_node_added(node); });
    node_removed_connection_ =
            tree->node_removed.connect_scoped([this](engine::Node* node) { _on_tree_node_removed(node); });
}

void GameAudio::exit_tree() { _release_all(); }

void GameAudio::_release_all() {
    node_added_connection_.disconnect();
    node_removed_connection_.disconnect();
    music_finished_connection_.disconnect();
    // Every button's click connection ends here, so a service entering a tree again hooks each once.
    click_lifetime_.expire();
    hooked_buttons_.clear();
    stop_all();
    for (auto& voice : voices_) voice.reset();
    if (audio_ != nullptr) {
        engine::MusicPlayer& music = audio_->music();
        music.stop();
        const bool ours =
                std::find(music_tracks_.begin(), music_tracks_.end(), music.get_stream()) != music_tracks_.end();
        if (ours) music.set_stream(nullptr);
    }
    for (auto& track : music_tracks_) track.reset();
    for (EffectSlot& slot : effects_) slot.stream.reset();
    audio_ = nullptr;
}

// -- Effects ---------------------------------------------------------------------------------------

double GameAudio::now_seconds() const {
    const engine::Clock& clock = clock_ != nullptr ? *clock_ : fallback_clock_;
    return static_cast<double>(clock.monotonic_msec()) / 1000.0;
}

GameAudio::EffectSlot* GameAudio::find_slot(std::string_view key) {
    for (EffectSlot& slot : effects_) {
        if (slot.entry->key == key) return &slot;
    }
    return nullptr;
}

bool GameAudio::play(std::string_view key) {
    if (suspended_ || external_ui_ || audio_ == nullptr) return false;
    EffectSlot* slot = find_slot(key);
    if (slot == nullptr || !slot->stream) return false;
    if (audio_->is_bus_mute(MASTER_BUS)) return false;
    const double now = now_seconds();
    if (now - slot->last_played < slot->entry->min_interval) return false;
    // A running sound is never cut off for a new one: with every voice busy the new one is dropped.
    auto free_voice = std::find_if(voices_.begin(), voices_.end(),
                                   [](const auto& voice) { return voice && !voice->is_playing(); });
    if (free_voice == voices_.end()) return false;
    // Only a start restarts the interval, so a refused call never delays the next one.
    slot->last_played = now;
    engine::AudioStreamPlayer& voice = **free_voice;
    voice.set_stream(slot->stream);
    voice.set_volume_db(static_cast<float>(slot->entry->gain_db + EFFECT_BOOST_DB));
    if (playback_enabled_) voice.play();
    return true;
}

void GameAudio::stop_all() {
    for (auto& voice : voices_) {
        if (!voice) continue;
        voice->stop();
        voice->set_stream(nullptr);
    }
}

const engine::AudioStreamPlayer* GameAudio::get_voice(int index) const {
    if (index < 0 || index >= VOICE_COUNT) return nullptr;
    return voices_[static_cast<std::size_t>(index)].get();
}

// -- Holding the sound -----------------------------------------------------------------------------

void GameAudio::set_music_allowed(bool allowed) { music_allowed_ = allowed; }

void GameAudio::set_external_ui(bool active) {
    external_ui_ = active;
    if (!active) return;
    stop_all();
    if (engine::MusicPlayer* music = get_music_player()) music->pause();
}

void GameAudio::notification(engine::Notification what) {
    switch (what) {
    case engine::Notification::AppPaused:
        suspended_ = true;
        if (engine::MusicPlayer* music = get_music_player()) music->pause();
        stop_all();
        break;
    case engine::Notification::AppResumed:
        suspended_ = false;
        break;
    default:
        break;
    }
}

// -- Music -----------------------------------------------------------------------------------------

engine::MusicPlayer* GameAudio::get_music_player() const { return audio_ != nullptr ? &audio_->music() : nullptr; }

bool GameAudio::is_music_active() const { return music_allowed_ && !suspended_ && !external_ui_ && playback_enabled_; }

void GameAudio::process(double /*delta*/) { _update_music(); }

void GameAudio::_update_music() {
    engine::MusicPlayer* music = get_music_player();
    if (music == nullptr) return;
    if (!is_music_active()) {
        music->pause();
        return;
    }
    // A paused tune goes on where it stopped; a finished or never started one starts from its beginning.
    if (music->is_paused()) {
        music->resume();
    } else if (!music->is_playing()) {
        music->play();
    }
}

void GameAudio::_on_music_finished() {
    engine::MusicPlayer* music = get_music_player();
    if (music == nullptr) return;
    music_index_ = (music_index_ + 1) % static_cast<int>(music_tracks_.size());
    music->set_stream(music_tracks_[static_cast<std::size_t>(music_index_)]);
    // While the music is held the next frame that finds it active starts the new tune instead.
    if (is_music_active()) music->play();
}

// -- Clicks ----------------------------------------------------------------------------------------

void GameAudio::_on_tree_node_added(engine::Node* node) {
    auto* button = node->as<engine::Button>();
    if (button == nullptr || hooked_buttons_.contains(button->get_instance_id())) return;
    const std::uint64_t id = button->get_instance_id();
    hooked_buttons_[id] = button->pressed.connect(click_lifetime_, [this, id] { _on_button_pressed(id); });
}

void GameAudio::_on_tree_node_removed(engine::Node* node) {
    auto* button = node->as<engine::Button>();
    if (button == nullptr) return;
    auto hooked = hooked_buttons_.find(button->get_instance_id());
    if (hooked == hooked_buttons_.end()) return;
    button->pressed.disconnect(hooked->second);
    hooked_buttons_.erase(hooked);
}

void GameAudio::_on_button_pressed(std::uint64_t button_id) {
    engine::SceneTree* tree = get_tree();
    if (tree == nullptr) return;
    // Looked up by id rather than held: the press may come from a button that is already gone.
    engine::Node* node = tree->instance_from_id(button_id);
    auto* button = node != nullptr ? node->as<engine::Button>() : nullptr;
    if (button == nullptr || button->is_disabled()) return;
    // Buttons the game presses from code for another button ignore the mouse, so one press clicks once.
    if (button->get_mouse_filter() == engine::MouseFilter::Ignore) return;
    const double now = now_seconds();
    for (std::string_view loud : {std::string_view("upgrade"), std::string_view("reward")}) {
        if (now - find_slot(loud)->last_played < CLICK_QUIET_AFTER_REWARD) return;
    }
    play("click");
}
