#pragma once

// The game's one menu screen, serving as the title menu before any game runs and as the pause menu over
// a running one. Three pages (main, settings, new-game confirmation) lie over a calm river, the title art
// and a rain of falling fish. The menu decides nothing: it reports the player's choices through its
// signals, and its only effect of its own is the live preview of the master volume on the settings page.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/random_number_generator.h"
#include "engine/core/signal.h"
#include "engine/render/texture.h"
#include "engine/ui/control.h"
#include "game/model/save_file_record.h"
#include "game/shell/settings_record.h"

namespace engine {
class Button;
class Label;
class OptionButton;
class PanelContainer;
class TextureRect;
class Tween;
} // namespace engine

class RiverSaveStore;
class TouchVolumeSlider;

class RiverGameStartMenu : public engine::Control {
public:
    static constexpr std::string_view BACKDROP_PATH = "assets/generated/start_menu/river_backdrop.png";
    static constexpr std::string_view BUTTON_ART_PATH = "assets/generated/start_menu/button_blank.png";
    static constexpr std::string_view TITLE_ART_PATH = "art/ui/custom_main_menu.png";
    static constexpr std::string_view SLIDER_THUMB_PATH = "assets/audio/river/slider_thumb.svg";
    static constexpr int MENU_Z_INDEX = 200;

    enum class Page { Main, Settings, Confirm };

    // Fish pictures falling down the right two thirds of the screen, turned a quarter turn and rocking.
    // It starts the same way at every start: its generator has a fixed seed.
    class FallingFishRain : public engine::Control {
    public:
        static constexpr int DROP_COUNT = 54;
        static constexpr std::uint64_t SEED = 20260905;

        struct Drop {
            int picture = 0;
            double x_ratio = 0.0;
            double y = 0.0;
            double speed = 0.0;
            double scale = 1.0;
            double phase = 0.0;
            double sway = 0.0;
        };

        FallingFishRain();

        const std::vector<Drop>& get_drops() const { return drops_; }
        int get_picture_count() const { return static_cast<int>(pictures_.size()); }

    protected:
        void ready() override;
        void process(double delta) override;
        void draw(engine::Canvas& canvas) override;

    private:
        void reset_drop(int index, bool initial);
        double visible_height() const;

        engine::RandomNumberGenerator rng_{SEED};
        std::vector<engine::TextureRef> pictures_;
        std::vector<Drop> drops_;
    };

    RiverGameStartMenu();
    ~RiverGameStartMenu() override;

    // ---- Owner's side -----------------------------------------------------------------------------------
    // Stores what the menu shows; once built, refreshes the main and settings pages in place (the page
    // shown and the menu's visibility stay as they are).
    void configure(bool has_save, const SaveSummaryRecord& save_summary, const SettingsRecord& settings,
                   bool game_running = false);
    // Always lands on the main page.
    void show_menu(bool game_running = false);
    // Keeps the page: the next show_menu starts from the main page anyway.
    void hide_menu();
    // Where a save that does not load will be kept (a file name beside the save), for the title's line about
    // it; empty says nothing of a copy. Takes effect at the next configure.
    void set_damaged_copy_name(std::string name) { _damaged_copy_name = std::move(name); }
    // The name that line gives: the file the store would keep the save at `save_path` under; empty unless
    // the summary found a file there that does not load.
    static std::string damaged_copy_name(const RiverSaveStore& store, const SaveSummaryRecord& summary,
                                         const std::filesystem::path& save_path);
    // Puts the live volume back to the stored one.
    void show_main_page();
    void show_settings_page();
    Page get_page() const { return page_; }

    engine::Signal<> continue_requested;
    engine::Signal<> new_game_requested;
    engine::Signal<> fish_guide_requested;
    // A fresh record; the owner sanitises, applies and saves it.
    engine::Signal<const SettingsRecord&> settings_changed;
    engine::Signal<> logout_requested;
    engine::Signal<> quit_requested;

    // ---- Built once the menu enters the tree ------------------------------------------------------------
    // The build's editions include a phone: the settings page steps the volume by buttons and hides the
    // window and scale rows.
    bool mobile_settings = false;
    // Hidden when built; the owner shows it exactly when the game requires a login.
    engine::Button* logout_button = nullptr;
    engine::Button* continue_button = nullptr;
    engine::Button* new_game_button = nullptr;
    engine::Button* fish_guide_button = nullptr;
    engine::Button* settings_button = nullptr;
    engine::Button* quit_button = nullptr;
    TouchVolumeSlider* volume_slider = nullptr;
    engine::Button* volume_down_button = nullptr;
    engine::Button* volume_up_button = nullptr;
    engine::Label* volume_value_label = nullptr;
    engine::OptionButton* window_mode_option = nullptr;
    engine::OptionButton* ui_scale_option = nullptr;
    engine::Button* apply_settings_button = nullptr;
    engine::Button* settings_back_button = nullptr;
    engine::Button* confirm_new_game_button = nullptr;
    engine::Button* cancel_new_game_button = nullptr;
    engine::Control* main_panel = nullptr;
    engine::PanelContainer* settings_panel = nullptr;
    engine::PanelContainer* confirm_panel = nullptr;
    engine::TextureRect* backdrop = nullptr;
    // The stored picture the fitted backdrop is made from; null when it failed to load.
    engine::TextureRef backdrop_source;
    FallingFishRain* fish_rain = nullptr;
    engine::TextureRect* title_art = nullptr;
    // The title's one line about a save that could not be read; hidden otherwise and in the pause-menu form.
    engine::PanelContainer* unreadable_save_panel = nullptr;
    engine::Label* unreadable_save_label = nullptr;

protected:
    void ready() override;

private:
    // A main-page button: drawn only through its plank picture, whose caption scales and tints with it.
    struct PictureButton {
        engine::Button* button = nullptr;
        engine::TextureRect* picture = nullptr;
        engine::Label* caption = nullptr;
        std::shared_ptr<engine::Tween> tween;
    };

    void _build_backdrop();
    // The backdrop picture cropped and scaled once to the window's pixels, so the rain that repaints every
    // frame falls over a plain copy instead of a scaled 1920 x 1080 original; done again when the size changes.
    void _fit_backdrop();
    void _build_title_art();
    void _build_main_page();
    void _build_settings_page();
    void _build_confirm_page();
    void _build_unreadable_save_line();
    engine::Button* _add_picture_button(engine::Control& column, std::string_view text, bool quit);
    engine::Button* _add_volume_step_button(engine::Control& row, std::string_view text, std::string_view tooltip,
                                            double by);
    engine::PanelContainer* _add_page_panel(engine::Vector2 size);

    void _show_page(Page page);
    void _refresh_main_page();
    void _refresh_settings_page();
    void _refresh_unreadable_save_line();
    void _animate_picture(PictureButton& entry, bool down, bool at_once);
    void _apply_volume(double value);
    void _step_volume(double by);
    void _on_apply_pressed();

    bool _has_save = false;
    SaveSummaryRecord _save_summary;
    SettingsRecord _settings;
    bool _game_running = false;
    std::string _damaged_copy_name;

    bool built_ = false;
    Page page_ = Page::Main;
    std::array<PictureButton, 5> pictures_{};
};
