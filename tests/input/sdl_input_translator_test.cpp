/*
 * Builds raw SDL events by hand and checks what SdlInputTranslator returns for them. One SDL event
 * can give no result, one or two, and each result holds either an InputEvent or an AppNotice, so
 * the count is checked before the nested variants are unpacked. The fixture gives every test a
 * fresh translator, because the canvas mapping and the finger slots persist from one translate
 * call to the next.
 */
#include "engine/input/sdl_input_translator.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// SDL reports touch positions as fractions of the window from 0 to 1, so x and y here are not
// pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event mouse_button(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// ASSERT_EQ cannot be used in a function that returns a value, so a wrong count is reported and
// the code goes on. std::get throws if the entry holds another kind of event.
int touch_index(const TranslatedEvents& events) {
    EXPECT_EQ(events.count, 1);
    const auto& input = std::get<InputEvent>(events.events[0]);
    return std::get<InputEventScreenTouch>(input).index;
}

class SdlInputTranslatorTest : public ::testing::Test {
protected:
    SdlInputTranslator translator;
};

} // namespace

TEST_F(SdlInputTranslatorTest, MouseEventsSynthesisedFromTouchAreDropped) {
    EXPECT_TRUE(translator.translate(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 5, 5)).empty());
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.which = SDL_TOUCH_MOUSEID;
    EXPECT_TRUE(translator.translate(motion).empty());
    // The same press with an ordinary mouse id gets through, so the drop depends on the which
    // field and not on the event type.
    EXPECT_EQ(translator.translate(mouse_button(SDL_MOUSEBUTTONDOWN, 0, 5, 5)).count, 1);
}

TEST_F(SdlInputTranslatorTest, MousePositionsArriveInCanvasUnits) {
    translator.set_canvas_mapping(1.5, {1280, 720});
    // Window pixels are divided by the canvas scale: 300 / 1.5 = 200 and 150 / 1.5 = 100.
    TranslatedEvents out = translator.translate(mouse_button(SDL_MOUSEBUTTONUP, 0, 300, 150));
    ASSERT_EQ(out.count, 1);
    const auto& b = std::get<InputEventMouseButton>(std::get<InputEvent>(out.events[0]));
    EXPECT_EQ(b.position, (Vector2{200, 100}));
    EXPECT_FALSE(b.pressed);
}

TEST_F(SdlInputTranslatorTest, FingersTakeTheLowestFreeIndexUntilTheyLift) {
    translator.set_canvas_mapping(1.0, {1600, 720});
    // This id does not fit in 32 bits, so the lookup has to keep SDL's full 64-bit finger id.
    EXPECT_EQ(touch_index(translator.translate(finger(SDL_FINGERDOWN, 9000000001, 0.5f, 0.5f))), 0);
    EXPECT_EQ(touch_index(translator.translate(finger(SDL_FINGERDOWN, 42, 0.1f, 0.1f))), 1);
    EXPECT_EQ(touch_index(translator.translate(finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f))), 2);
    // The lift still reports index 0; the slot is free for later fingers after that.
    EXPECT_EQ(touch_index(translator.translate(finger(SDL_FINGERUP, 9000000001, 0.5f, 0.5f))), 0);
    // The freed slot goes to the next finger down; the others keep theirs.
    EXPECT_EQ(touch_index(translator.translate(finger(SDL_FINGERDOWN, 55, 0.2f, 0.2f))), 0);
    EXPECT_EQ(translator.finger_index(42), 1);
    EXPECT_EQ(translator.finger_index(7), 2);

    // Touch fractions are multiplied by the canvas size: 0.25 * 1600 = 400 and 0.5 * 720 = 360.
    TranslatedEvents drag = translator.translate(finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f));
    ASSERT_EQ(drag.count, 1);
    const auto& d = std::get<InputEventScreenDrag>(std::get<InputEvent>(drag.events[0]));
    EXPECT_EQ(d.index, 2);
    EXPECT_EQ(d.position, (Vector2{400, 360}));

    // A lift or move of a finger we never saw down is ignored.
    EXPECT_TRUE(translator.translate(finger(SDL_FINGERUP, 12345, 0, 0)).empty());
    EXPECT_TRUE(translator.translate(finger(SDL_FINGERMOTION, 12345, 0, 0)).empty());
}

TEST_F(SdlInputTranslatorTest, WheelNotchIsAPressAndARelease) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // A negative y scrolls towards the user and becomes WheelDown. SDL sends no release for a
    // wheel notch, so the translator supplies one in the same batch.
    wheel.wheel.y = -1;
    TranslatedEvents out = translator.translate(wheel);
    ASSERT_EQ(out.count, 2);
    const auto& press = std::get<InputEventMouseButton>(std::get<InputEvent>(out.events[0]));
    const auto& release = std::get<InputEventMouseButton>(std::get<InputEvent>(out.events[1]));
    EXPECT_EQ(press.button, MouseButton::WheelDown);
    EXPECT_TRUE(press.pressed);
    EXPECT_FALSE(release.pressed);
}

struct NoticeCase {
    const char* name;
    SDL_Event event;
    AppNotice notice;
};

class SdlNoticeTest : public SdlInputTranslatorTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(SdlNoticeTest, PlatformEventsBecomeAppNotices) {
    TranslatedEvents out = translator.translate(GetParam().event);
    ASSERT_EQ(out.count, 1);
    EXPECT_EQ(std::get<AppNotice>(out.events[0]), GetParam().notice);
}

namespace {

SDL_Event event_of(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}
// Window events share one SDL type and differ in window.event, so the translator has to look at
// both fields.
SDL_Event window_event(Uint8 what) {
    SDL_Event e = event_of(SDL_WINDOWEVENT);
    e.window.event = what;
    return e;
}
SDL_Event key_event(SDL_Keycode sym) {
    SDL_Event e = event_of(SDL_KEYDOWN);
    e.key.keysym.sym = sym;
    return e;
}

} // namespace

// The name becomes the test's suffix, so each must be unique and use letters, digits or
// underscores. The back button arrives as a key press but has to come out as a notice, not as an
// InputEventKey.
INSTANTIATE_TEST_SUITE_P(
        Notices, SdlNoticeTest,
        ::testing::Values(NoticeCase{"quit", event_of(SDL_QUIT), AppNotice::CloseRequest},
                          NoticeCase{"window_close", window_event(SDL_WINDOWEVENT_CLOSE), AppNotice::CloseRequest},
                          NoticeCase{"resized", window_event(SDL_WINDOWEVENT_SIZE_CHANGED), AppNotice::ViewportResized},
                          NoticeCase{"background", event_of(SDL_APP_WILLENTERBACKGROUND), AppNotice::Paused},
                          NoticeCase{"foreground", event_of(SDL_APP_DIDENTERFOREGROUND), AppNotice::Resumed},
                          NoticeCase{"back_button", key_event(SDLK_AC_BACK), AppNotice::GoBackRequest}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(SdlInputTranslatorTest, KeysMapToOurCodesWithRepeatAsEcho) {
    SDL_Event e = key_event(SDLK_KP_ENTER);
    // SDL marks auto-repeat with a non-zero repeat on a key-down event, so an echo still counts as
    // pressed.
    e.key.repeat = 1;
    e.key.keysym.mod = KMOD_LSHIFT;
    TranslatedEvents out = translator.translate(e);
    ASSERT_EQ(out.count, 1);
    const auto& k = std::get<InputEventKey>(std::get<InputEvent>(out.events[0]));
    EXPECT_EQ(k.keycode, Key::KpEnter);
    EXPECT_TRUE(k.echo);
    EXPECT_TRUE(k.pressed);
    EXPECT_TRUE(k.modifiers.shift);
    EXPECT_EQ(key_from_sdl(SDLK_d), Key::D);
    EXPECT_EQ(key_from_sdl(SDLK_ESCAPE), Key::Escape);
    EXPECT_EQ(key_from_sdl(SDLK_UP), Key::Up);
    EXPECT_EQ(key_from_sdl(SDLK_5), Key::Num5);
}
