/*
 * Tests the start menu as a player and its owner meet it. The fixture builds the menu in a scene
 * tree with a null audio backend and connects its signals to two logs. A typical test hands save
 * and settings data to configure, pushes mouse events, and reads back the page, the widgets, the
 * volume of the audio bus and the logs. Choices leave the menu as signals, so the tests play the
 * owner's part. Later tests cover the mobile form, the fitted backdrop texture and rendered
 * pictures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_server.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/option_button.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/style_box_flat.h"
#include "engine/ui/texture_rect.h"
#include "game/hud/river_ui_style.h"
#include "game/shell/river_game_start_menu.h"
#include "game/shell/touch_volume_slider.h"
#include "tests/support/test_output.h"

namespace {

using engine::Vector2;

SaveSummaryRecord valid_summary() {
    SaveSummaryRecord summary;
    summary.exists = true;
    summary.valid = true;
    summary.coins = 1234;
    summary.inlet_level = 3;
    summary.total_caught = 56;
    return summary;
}

// Fills the record by position, so the arguments must follow the order of its fields. The strings
// go in unchecked, which lets a test pass values the menu does not know.
SettingsRecord settings_with(int volume, std::string window_mode = "windowed", std::string ui_scale = "standard") {
    return SettingsRecord{volume, std::move(window_mode), std::move(ui_scale)};
}

// Apart from the shared font, each test gets new members. audio is declared before tree because
// the tree's services are given its address: members die in reverse order, so the tree goes first.
// menu points to a node made inside the tree.
class StartMenuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The derived fixtures inherit this function and gtest runs it for each suite, so the
        // check keeps the font that the first suite loaded.
        if (!font_) font_ = engine::Font::load_default(VELMORA_DATA_ROOT);
    }

    // Services and the default font are set before the menu is made, so they are in place when it
    // builds itself. The flag turns on the android feature, which brings up the mobile settings.
    explicit StartMenuTest(bool mobile = false) : audio(std::make_shared<engine::NullAudioBackend>()) {
        engine::OsInfo::Values os;
        os.features.android = mobile;
        engine::AppServices services;
        services.audio = &audio;
        services.os = engine::OsInfo(os);
        tree.set_services(services);
        tree.set_default_font(font_);
        auto* layer = tree.get_root()->make_child<engine::CanvasLayer>("MenuLayer");
        layer->set_layer(100);
        menu = layer->make_child<RiverGameStartMenu>();
        menu->continue_requested.connect([this] { log.push_back("continue"); });
        menu->new_game_requested.connect([this] { log.push_back("new_game"); });
        menu->fish_guide_requested.connect([this] { log.push_back("fish_guide"); });
        menu->logout_requested.connect([this] { log.push_back("logout"); });
        menu->quit_requested.connect([this] { log.push_back("quit"); });
        menu->settings_changed.connect([this](const SettingsRecord& s) { applied.push_back(s); });
        frame();
    }

    void frame(double delta = 1.0 / 60.0) { tree.step(delta); }
    Vector2 centre(engine::Control* control) { return control->get_screen_rect().get_center(); }
    // The frame comes first so that page changes made just before are laid out when the centre is
    // read. Press and release share one point, and no frame follows: tests read the result of a
    // click straight after the release.
    void click(engine::Control* control) {
        frame();
        const Vector2 at = centre(control);
        tree.push_input(engine::InputEventMouseMotion{at, {}, 0});
        tree.push_input(engine::InputEventMouseButton{engine::MouseButton::Left, true, at});
        tree.push_input(engine::InputEventMouseButton{engine::MouseButton::Left, false, at});
    }
    // The picture, not the button, carries the scale and tint, so a plank can grow and shrink
    // while the button's own rectangle stays as it was.
    engine::TextureRect* picture(engine::Button* button) {
        return button->find_child("Picture", false)->as<engine::TextureRect>();
    }
    engine::Label* caption(engine::Button* button) {
        return picture(button)->find_child("Caption", false)->as<engine::Label>();
    }
    // Bus 0 is the master bus. A percentage reaches it as 20 * log10(percent / 100), so the
    // default 80 % is about -1.94 dB.
    float master_db() const { return audio.get_bus_volume_db(0); }
    bool muted() const { return audio.is_bus_mute(0); }

    static std::shared_ptr<engine::Font> font_;
    engine::AudioServer audio;
    engine::SceneTree tree;
    RiverGameStartMenu* menu = nullptr;
    std::vector<std::string> log;
    std::vector<SettingsRecord> applied;
};

std::shared_ptr<engine::Font> StartMenuTest::font_;

class MobileStartMenuTest : public StartMenuTest {
protected:
    MobileStartMenuTest() : StartMenuTest(true) {}
};

TEST_F(StartMenuTest, BuiltOnTheMainPageCoveringTheWindowAboveItsLayer) {
    EXPECT_EQ(menu->get_name(), "StartMenu");
    EXPECT_EQ(menu->get_z_index(), 200);
    EXPECT_EQ(menu->get_mouse_filter(), engine::MouseFilter::Stop);
    EXPECT_EQ(menu->get_size(), (Vector2{1280, 720}));
    EXPECT_EQ(menu->get_page(), RiverGameStartMenu::Page::Main);
    EXPECT_TRUE(menu->main_panel->is_visible());
    EXPECT_TRUE(menu->title_art->is_visible());
    EXPECT_FALSE(menu->settings_panel->is_visible());
    EXPECT_FALSE(menu->confirm_panel->is_visible());
    EXPECT_FALSE(menu->logout_button->is_visible());
    EXPECT_FALSE(menu->mobile_settings);
    // Nothing configured yet: the bus sits at the default 80 %.
    EXPECT_NEAR(master_db(), 20.0 * std::log10(0.8), 1e-4);

    EXPECT_EQ(menu->main_panel->get_position(), (Vector2{77, 212}));
    EXPECT_EQ(menu->main_panel->get_size(), (Vector2{404, 486}));
    EXPECT_EQ(menu->quit_button->get_size(), (Vector2{404, 94}));
    // Right-aligned with a margin of 34 and centred vertically: x is 1280 - 34 - 560 = 686 and y
    // is (720 - 560) / 2 = 80. The confirm panel follows the same rule, giving 736 and 140.
    EXPECT_EQ(menu->settings_panel->get_rect(), (engine::Rect2{{1280 - 34 - 560, 80}, {560, 560}}));
    EXPECT_EQ(menu->confirm_panel->get_rect(), (engine::Rect2{{1280 - 34 - 510, 140}, {510, 440}}));
    EXPECT_EQ(menu->title_art->get_rect(), (engine::Rect2{{12, -2}, {620, 216}}));
    ASSERT_NE(menu->backdrop->get_texture(), nullptr);
    ASSERT_NE(picture(menu->continue_button)->get_texture(), nullptr);
    EXPECT_EQ(menu->fish_rain->get_drops().size(), 54u);
    EXPECT_GT(menu->fish_rain->get_picture_count(), 0);
}

// Continue needs both the owner's word that there is a save and a summary marked valid; the last
// row shows that a valid summary alone is not enough.
TEST_F(StartMenuTest, TitleFormWithoutAValidSaveDisablesContinueAndGreysItAtRest) {
    struct Row {
        const char* name;
        bool has_save;
        bool valid;
        bool enabled;
    };
    const Row rows[] = {{"no save", false, false, false},
                        {"valid save", true, true, true},
                        {"damaged save", true, false, false},
                        {"summary valid but owner found none", false, true, false}};
    // One menu goes through all the rows, so switching back from disabled to enabled is covered
    // too. No frame follows configure: button state and tint must be right as soon as it returns.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SaveSummaryRecord summary = valid_summary();
        summary.valid = row.valid;
        menu->configure(row.has_save, summary, settings_with(80));
        EXPECT_EQ(menu->continue_button->get_text(), "继续游戏");
        EXPECT_EQ(caption(menu->continue_button)->get_text(), "继续游戏");
        EXPECT_EQ(menu->continue_button->is_disabled(), !row.enabled);
        EXPECT_FALSE(menu->fish_guide_button->is_disabled());
        EXPECT_FALSE(menu->new_game_button->is_disabled());
        EXPECT_EQ(picture(menu->continue_button)->get_scale(), (Vector2{1, 1}));
        const engine::Color tint = picture(menu->continue_button)->get_modulate();
        EXPECT_FLOAT_EQ(tint.r, row.enabled ? 1.0f : 0.6f);
    }
    // The menu shows no save figures, only whether there is a game to continue.
    menu->configure(true, valid_summary(), settings_with(80));
    // Looks at direct children alone. The captions are labels too, but they sit deeper, inside the
    // pictures of the planks.
    for (engine::Node* node : menu->main_panel->get_children()) {
        if (auto* label = node->as<engine::Label>()) ADD_FAILURE() << "unexpected text " << label->get_text();
    }
}

TEST_F(StartMenuTest, PauseFormReturnsToTheRiverEvenWithoutASave) {
    menu->configure(false, SaveSummaryRecord{}, settings_with(80), true);
    EXPECT_EQ(menu->continue_button->get_text(), "返回河流");
    EXPECT_FALSE(menu->continue_button->is_disabled());
    // Switching the form keeps what configure was told: back in the title form, the missing save
    // disables the button again.
    menu->show_menu(false);
    EXPECT_EQ(menu->continue_button->get_text(), "继续游戏");
    EXPECT_TRUE(menu->continue_button->is_disabled());
    menu->show_menu(true);
    EXPECT_EQ(caption(menu->continue_button)->get_text(), "返回河流");
    click(menu->continue_button);
    EXPECT_EQ(log, (std::vector<std::string>{"continue"}));
}

// The menu stays up after each report, even after quit, so the buttons can be clicked in a row.
// Opening the settings is its own affair and adds nothing to log.
TEST_F(StartMenuTest, MainPageButtonsReportTheirChoices) {
    menu->configure(true, valid_summary(), settings_with(80));
    click(menu->continue_button);
    click(menu->fish_guide_button);
    click(menu->quit_button);
    EXPECT_EQ(log, (std::vector<std::string>{"continue", "fish_guide", "quit"}));
    click(menu->settings_button);
    EXPECT_EQ(menu->get_page(), RiverGameStartMenu::Page::Settings);
    EXPECT_EQ(log.size(), 3u);
}

// Runs without configure, so a new game can be asked for when no save is known. Opening the
// question and cancelling it are both silent.
TEST_F(StartMenuTest, NewGameAsksFirstAndOnlyConfirmingEmits) {
    click(menu->new_game_button);
    EXPECT_EQ(menu->get_page(), RiverGameStartMenu::Page::Confirm);
    EXPECT_TRUE(menu->confirm_panel->is_visible());
    EXPECT_FALSE(menu->main_panel->is_visible());
    EXPECT_FALSE(menu->title_art->is_visible());
    EXPECT_TRUE(log.empty());
    click(menu->cancel_new_game_button);
    EXPECT_EQ(menu->get_page(), RiverGameStartMenu::Page::Main);
    EXPECT_TRUE(log.empty());

    click(menu->new_game_button);
    click(menu->confirm_new_game_button);
    EXPECT_EQ(log, (std::vector<std::string>{"new_game"}));
    // The page stays up until the owner acts; hiding keeps it, showing again starts from the main page.
    EXPECT_EQ(menu->get_page(), RiverGameStartMenu::Page::Confirm);
    menu->hide_menu();
    EXPECT_FALSE(menu->is_visible());
    EXPECT_EQ(menu->get_page(), RiverGameStartMenu::Page::Confirm);
    menu->show_menu();
    EXPECT_TRUE(menu->is_visible());
    EXPECT_EQ(menu->get_page(), RiverGameStartMenu::Page::Main);
}

// Style and size are read while the confirm page is still hidden, so they must not depend on the
// page having been opened.
TEST_F(StartMenuTest, ConfirmDressingWarnsWithTheDangerLook) {
    auto* normal = dynamic_cast<engine::StyleBoxFlat*>(
            menu->confirm_new_game_button->get_theme_stylebox(engine::ThemeStyle::Normal));
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->bg_color, RiverUIStyle::button_style("normal", ButtonTone::Danger)->bg_color);
    EXPECT_GE(menu->cancel_new_game_button->get_size().y, 64);
}

TEST_F(StartMenuTest, SettingsPageShowsTheStoredChoicesAndHidesTheTitleArt) {
    menu->configure(true, valid_summary(), settings_with(35, "fullscreen", "large"));
    menu->show_settings_page();
    EXPECT_FALSE(menu->title_art->is_visible());
    EXPECT_DOUBLE_EQ(menu->volume_slider->get_value(), 35);
    EXPECT_EQ(menu->volume_value_label->get_text(), "35%");
    EXPECT_EQ(menu->window_mode_option->get_selected_metadata(), "fullscreen");
    EXPECT_EQ(menu->ui_scale_option->get_selected_metadata(), "large");
    EXPECT_NEAR(master_db(), 20.0 * std::log10(0.35), 1e-4);

    // An unknown value leaves the list as it was.
    menu->configure(true, valid_summary(), settings_with(35, "borderless", "huge"));
    EXPECT_EQ(menu->window_mode_option->get_selected_metadata(), "fullscreen");
    EXPECT_EQ(menu->ui_scale_option->get_selected_metadata(), "large");
    EXPECT_EQ(menu->get_page(), RiverGameStartMenu::Page::Settings);

    click(menu->settings_back_button);
    EXPECT_TRUE(menu->title_art->is_visible());
    EXPECT_TRUE(applied.empty());
}

// Moving the slider is a preview: it acts on the bus during the drag, but leaving by Back drops it
// in favour of the configured 60.
TEST_F(StartMenuTest, DraggingToZeroMutesAtOnceAndBackRestoresTheStoredVolume) {
    menu->configure(true, valid_summary(), settings_with(60));
    menu->show_settings_page();
    frame();
    const engine::Rect2 track = menu->volume_slider->get_screen_rect();
    const Vector2 left{track.position.x + 1, track.get_center().y};
    tree.push_input(engine::InputEventMouseButton{engine::MouseButton::Left, true, track.get_center()});
    tree.push_input(engine::InputEventMouseMotion{left, {}, 1});
    // Zero percent has no finite decibel value, as log10(0) runs to minus infinity, so silence is
    // made with the mute switch.
    EXPECT_TRUE(muted());
    EXPECT_EQ(menu->volume_value_label->get_text(), "0%");
    tree.push_input(engine::InputEventMouseButton{engine::MouseButton::Left, false, left});

    // Back lifts the mute and returns the bus to 60 %, about -4.44 dB, without reporting any
    // settings.
    click(menu->settings_back_button);
    EXPECT_FALSE(muted());
    EXPECT_NEAR(master_db(), 20.0 * std::log10(0.6), 1e-4);
    EXPECT_TRUE(applied.empty());
    menu->show_settings_page();
    EXPECT_DOUBLE_EQ(menu->volume_slider->get_value(), 60);
}

TEST_F(StartMenuTest, ApplyEmitsAFreshRecordOfTheChosenValues) {
    menu->configure(true, valid_summary(), settings_with(80));
    click(menu->settings_button);
    // The record carries whole percents: 42.6 becomes 43. Both list entries chosen below differ
    // from the configured windowed and standard, so a record with the old values would be noticed.
    menu->volume_slider->set_value(42.6);
    menu->window_mode_option->select(1);
    menu->ui_scale_option->select(0);
    click(menu->apply_settings_button);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].master_volume, 43);
    EXPECT_EQ(applied[0].window_mode, "fullscreen");
    EXPECT_EQ(applied[0].ui_scale, "compact");
    EXPECT_EQ(menu->get_page(), RiverGameStartMenu::Page::Main);
    // What was applied is now the stored volume the main page keeps.
    EXPECT_NEAR(master_db(), 20.0 * std::log10(0.43), 1e-4);
    EXPECT_TRUE(log.empty());
}

TEST_F(StartMenuTest, LogoutShowsOnlyWhenTheOwnerShowsIt) {
    menu->show_settings_page();
    menu->logout_button->set_visible(true);
    click(menu->logout_button);
    EXPECT_EQ(log, (std::vector<std::string>{"logout"}));
}

TEST_F(StartMenuTest, HoverGrowsAPlankPressShrinksItAndADisabledOneStaysStill) {
    menu->configure(true, valid_summary(), settings_with(80));
    frame();
    const Vector2 at = centre(menu->new_game_button);
    tree.push_input(engine::InputEventMouseMotion{at, {}, 0});
    // 0.2 s is long enough for the motion to finish, so the end values can be compared exactly:
    // 1.025 for hover and 0.975 after the press.
    frame(0.2);
    EXPECT_DOUBLE_EQ(picture(menu->new_game_button)->get_scale().x, 1.025);
    EXPECT_FLOAT_EQ(picture(menu->new_game_button)->get_modulate().r, 1.08f);
    tree.push_input(engine::InputEventMouseButton{engine::MouseButton::Left, true, at});
    frame(0.2);
    EXPECT_DOUBLE_EQ(picture(menu->new_game_button)->get_scale().x, 0.975);
    // Half of the 404 by 94 plank, so it scales about its centre and not its corner.
    EXPECT_EQ(picture(menu->new_game_button)->get_pivot_offset(), (Vector2{202, 47}));

    menu->configure(false, SaveSummaryRecord{}, settings_with(80));
    frame();
    tree.push_input(engine::InputEventMouseMotion{centre(menu->continue_button), {}, 0});
    frame(0.2);
    EXPECT_DOUBLE_EQ(picture(menu->continue_button)->get_scale().x, 1.0);
    EXPECT_FLOAT_EQ(picture(menu->continue_button)->get_modulate().r, 0.6f);
    // The quit plank keeps its own warm tint under the motion tints.
    EXPECT_FLOAT_EQ(picture(menu->quit_button)->get_self_modulate().g, 0.68f);
}

TEST_F(StartMenuTest, FishRainFallsAndReentersAboveTheTop) {
    // A copy, because the rain moves its drops in place; later refers to the drops as they stand
    // after the half second.
    auto first = menu->fish_rain->get_drops();
    frame(0.5);
    const auto& later = menu->fish_rain->get_drops();
    for (std::size_t i = 0; i < first.size(); ++i) {
        const auto& drop = first[i];
        EXPECT_GE(drop.x_ratio, 0.34);
        EXPECT_LT(drop.x_ratio, 0.98);
        EXPECT_GE(drop.scale, 1.15);
        EXPECT_LT(drop.scale, 2.05);
        // A drop that passed the bottom meanwhile is back above the top with a smaller y, so the
        // distance is checked just for those that kept falling.
        if (later[i].y > drop.y) {
            EXPECT_NEAR(later[i].y - drop.y, drop.speed * 0.5, 1e-9);
        }
    }
    // After thirty more seconds the bound is 720 + 60 + 74 = 854: the window height, a margin, and
    // one half-second step at 148 per second, since a drop may overshoot by a step before it is
    // put back.
    for (int i = 0; i < 60; ++i) frame(0.5);
    for (const auto& drop : menu->fish_rain->get_drops()) EXPECT_LE(drop.y, 720 + 60 + 148 * 0.5);
    // Another menu starts the same rain.
    engine::SceneTree other;
    other.set_default_font(font_);
    auto* again = other.get_root()->make_child<RiverGameStartMenu>();
    // Drop 7 stands for the rest: a menu built separately, in its own tree, scatters it to the
    // same place.
    EXPECT_DOUBLE_EQ(again->fish_rain->get_drops()[7].x_ratio, first[7].x_ratio);
    // The fixture's menu has fallen for one frame already.
    EXPECT_NEAR(again->fish_rain->get_drops()[7].y, first[7].y - first[7].speed / 60.0, 1e-9);
}

TEST_F(MobileStartMenuTest, StepButtonsReplaceTheSliderAndTheWindowRowsHide) {
    EXPECT_TRUE(menu->mobile_settings);
    menu->configure(true, valid_summary(), settings_with(50, "windowed", "large"));
    menu->show_settings_page();
    frame();
    // The slider itself is switched off. The two lists are asked through the tree, because hiding
    // the row around a control leaves the control's own flag unchanged.
    EXPECT_FALSE(menu->volume_slider->is_visible());
    EXPECT_FALSE(menu->window_mode_option->is_visible_in_tree());
    EXPECT_FALSE(menu->ui_scale_option->is_visible_in_tree());
    ASSERT_NE(menu->volume_down_button, nullptr);
    ASSERT_NE(menu->volume_up_button, nullptr);
    EXPECT_EQ(menu->volume_down_button->get_tooltip_text(), "减小音量");
    EXPECT_EQ(menu->volume_up_button->get_tooltip_text(), "增大音量");
    EXPECT_EQ(menu->volume_up_button->get_size(), (Vector2{72, 64}));

    click(menu->volume_up_button);
    EXPECT_EQ(menu->volume_value_label->get_text(), "60%");
    click(menu->volume_down_button);
    EXPECT_EQ(menu->volume_value_label->get_text(), "50%");

    // The hidden slider still holds the value, so setting it brings the volume near an end. A step
    // is 10: from 5 it stops at 0 instead of -5, and from 95 it stops at 100.
    menu->volume_slider->set_value(5);
    click(menu->volume_down_button);
    EXPECT_EQ(menu->volume_value_label->get_text(), "0%");
    EXPECT_TRUE(muted());
    EXPECT_TRUE(menu->volume_down_button->is_disabled());

    menu->volume_slider->set_value(95);
    click(menu->volume_up_button);
    EXPECT_EQ(menu->volume_value_label->get_text(), "100%");
    EXPECT_FALSE(muted());
    EXPECT_NEAR(master_db(), 0.0, 1e-6);
    EXPECT_TRUE(menu->volume_up_button->is_disabled());

    // The configured windowed and large are not passed on: with both lists hidden, the record says
    // fullscreen and standard in their place.
    click(menu->apply_settings_button);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].master_volume, 100);
    EXPECT_EQ(applied[0].window_mode, "fullscreen");
    EXPECT_EQ(applied[0].ui_scale, "standard");
}

// Screenshots for people to judge, written beside the tests in the build tree.
// Fitting reads the whole original: a run that never draws the menu (a headless one) must not pay for it.
TEST_F(StartMenuTest, TheFittedBackdropIsMadeOnlyWhenFirstRead) {
    frame();
    const engine::TextureRef fitted = menu->backdrop->get_texture();
    ASSERT_NE(fitted, nullptr);
    ASSERT_NE(fitted, menu->backdrop_source);
    // Frames have passed but nothing was drawn, so neither texture holds pixels yet. Reading a
    // single pixel below is what makes the fitted one.
    EXPECT_FALSE(fitted->is_decoded());
    EXPECT_FALSE(menu->backdrop_source->is_decoded());
    fitted->get_pixel(0, 0);
    EXPECT_TRUE(fitted->is_decoded());
}

TEST_F(StartMenuTest, TheBackdropIsFittedToTheWindowOnceAndAgainWhenItsSizeChanges) {
    struct Case {
        Vector2 window;
        double pixel_scale;
        int width, height;
    };
    const engine::TextureRef original = menu->backdrop_source;
    ASSERT_NE(original, nullptr);
    // The fitted texture is sized in real pixels, window size times pixel scale: 1280 by 960 at
    // 1.5 gives 1920 by 1440, while the backdrop node keeps the window's size.
    for (const Case& c :
         {Case{{1280, 720}, 1.0, 1280, 720}, Case{{1600, 720}, 1.0, 1600, 720}, Case{{1280, 960}, 1.5, 1920, 1440}}) {
        tree.set_pixel_scale(c.pixel_scale);
        tree.get_root()->set_size(c.window);
        frame();
        const engine::TextureRef fitted = menu->backdrop->get_texture();
        ASSERT_NE(fitted, nullptr);
        EXPECT_NE(fitted, original) << c.window.x;
        EXPECT_EQ(fitted->get_width(), c.width) << c.window.x;
        EXPECT_EQ(fitted->get_height(), c.height) << c.window.x;
        EXPECT_EQ(menu->backdrop->get_size(), c.window);
        // Kept while the window keeps its size, however often the rain repaints.
        frame();
        // Comparing the references and not the contents shows that no second fit was made.
        EXPECT_EQ(menu->backdrop->get_texture(), fitted);
    }
    // Cropped, not squeezed: the fitted centre is the original's centre.
    tree.set_pixel_scale(1.0);
    tree.get_root()->set_size({1600, 720});
    frame();
    const engine::TextureRef fitted = menu->backdrop->get_texture();
    const engine::Color centre = fitted->get_pixel(fitted->get_width() / 2, fitted->get_height() / 2);
    const engine::Color source = original->get_pixel(original->get_width() / 2, original->get_height() / 2);
    // Fitting resamples the original, so neighbouring pixels blend; 0.1 allows about 25 of 255
    // levels per channel.
    EXPECT_NEAR(centre.r, source.r, 0.1f);
    EXPECT_NEAR(centre.g, source.g, 0.1f);
    EXPECT_NEAR(centre.b, source.b, 0.1f);
}

// Adds two ways to draw the tree to a PNG: shoot first lets 1.5 s pass so button motions can
// finish, while render_still leaves time alone and returns the pixels for comparison.
class StartMenuScreenshot : public StartMenuTest {
protected:
    void shoot(const char* name) {
        for (int i = 0; i < 3; ++i) frame(0.5);
        engine::SoftwareRenderer renderer(1280, 720);
        // A failed ASSERT leaves just this helper; the calling test goes on to its next step.
        ASSERT_TRUE(renderer.is_valid());
        engine::RenderQueue queue;
        tree.collect_render_queue(queue);
        renderer.render(queue);
        const auto out = test_output_path(name);
        ASSERT_TRUE(renderer.save_png(out.string()));
    }

    // The menu as it stands, rendered without a frame passing, so two renders differ only in what a test changed.
    std::vector<engine::Color> render_still(const char* name) {
        engine::SoftwareRenderer renderer(1280, 720);
        // EXPECT and not ASSERT, because gtest's fatal checks return without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(renderer.is_valid());
        engine::RenderQueue queue;
        tree.collect_render_queue(queue);
        renderer.render(queue);
        EXPECT_TRUE(renderer.save_png(test_output_path(name).string()));
        std::vector<engine::Color> pixels;
        pixels.reserve(1280 * 720);
        for (int y = 0; y < 720; ++y) {
            for (int x = 0; x < 1280; ++x) pixels.push_back(renderer.get_pixel(x, y));
        }
        return pixels;
    }
};

TEST_F(StartMenuScreenshot, TheFittedBackdropLooksLikeTheOriginalStretchedOverTheWindow) {
    frame();
    const std::vector<engine::Color> fitted = render_still("start_menu/backdrop_fitted.png");
    // Puts the original back and lets the renderer scale it over the window, which is the look the
    // fitted texture has to match.
    menu->backdrop->set_texture(menu->backdrop_source);
    menu->backdrop->set_stretch_mode(engine::StretchMode::KeepAspectCovered);
    // A frame of no time: the backdrop records again, the rain stays where it was.
    frame(0.0);
    // Makes sure the second picture is drawn from the original. Had the frame put a fitted texture
    // back, the test would compare it with itself and pass.
    ASSERT_EQ(menu->backdrop->get_draw_list().commands().at(0).texture, menu->backdrop_source);
    const std::vector<engine::Color> stretched = render_still("start_menu/backdrop_stretched.png");
    ASSERT_EQ(fitted.size(), stretched.size());
    // Channels are summed apart, in levels of 255, so a shift in one colour cannot be averaged
    // away by the others.
    double sum[3] = {0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < fitted.size(); ++i) {
        sum[0] += std::fabs(fitted[i].r - stretched[i].r) * 255.0;
        sum[1] += std::fabs(fitted[i].g - stretched[i].g) * 255.0;
        sum[2] += std::fabs(fitted[i].b - stretched[i].b) * 255.0;
    }
    // The mean over 1280 * 720 = 921600 pixels may be at most one level; a difference of 0.01
    // throughout would be 2.55 and fail.
    for (double channel : sum) EXPECT_LE(channel / double(fitted.size()), 1.0);
}

TEST_F(StartMenuScreenshot, TitleMenuAndSettingsPage) {
    menu->configure(false, SaveSummaryRecord{}, settings_with(65, "windowed", "standard"));
    tree.push_input(engine::InputEventMouseMotion{centre(menu->new_game_button), {}, 0});
    shoot("start_menu_title.png");
    menu->show_settings_page();
    shoot("start_menu_settings.png");
    menu->show_main_page();
    // Switches to the pause form, so the confirm page is pictured as opened from a running game.
    menu->show_menu(true);
    click(menu->new_game_button);
    shoot("start_menu_confirm.png");
}

} // namespace
