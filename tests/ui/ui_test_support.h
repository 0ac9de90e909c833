#pragma once

// A scene tree with a HUD layer and the default font, plus one-line helpers to click, touch and scroll.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/control.h"

namespace ui_test {

// A control that records what reaches it and can be told to consume it.
class Probe : public engine::Control {
public:
    explicit Probe(std::string name, engine::MouseFilter filter = engine::MouseFilter::Stop, bool accepts = false)
        : Control(std::move(name)), accepts_(accepts) {
        set_mouse_filter(filter);
    }
    std::vector<std::string>* log = nullptr;
    int events = 0;

protected:
    // Logs presses only, so a click shows once; `events` counts everything.
    void gui_input(const engine::InputEvent& event) override {
        ++events;
        const auto* mb = std::get_if<engine::InputEventMouseButton>(&event);
        const auto* touch = std::get_if<engine::InputEventScreenTouch>(&event);
        if (log && ((mb && mb->pressed) || (touch && touch->pressed))) log->push_back(get_name());
        if (accepts_) accept_event();
    }

private:
    bool accepts_;
};

// Counts what the late stage receives.
class LateListener : public engine::Node {
public:
    int unhandled = 0;

protected:
    void unhandled_input(const engine::InputEvent&) override { ++unhandled; }
};

class UiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!font_) font_ = engine::Font::load_default(VELMORA_DATA_ROOT);
    }

    UiTest() {
        tree.set_default_font(font_);
        hud = tree.get_root()->make_child<engine::CanvasLayer>("HUD");
        hud->set_layer(1);
    }

    // Runs a frame: deferred calls, layout and the repaint.
    void frame(double delta = 1.0 / 60.0) { tree.step(delta); }

    void press(engine::Vector2 at, engine::MouseButton button = engine::MouseButton::Left) {
        tree.push_input(engine::InputEventMouseButton{button, true, at});
    }
    void release(engine::Vector2 at, engine::MouseButton button = engine::MouseButton::Left) {
        tree.push_input(engine::InputEventMouseButton{button, false, at});
    }
    void move(engine::Vector2 at) { tree.push_input(engine::InputEventMouseMotion{at, {}, 0}); }
    void click(engine::Vector2 at) {
        press(at);
        release(at);
    }
    void wheel(engine::Vector2 at, bool down) {
        auto button = down ? engine::MouseButton::WheelDown : engine::MouseButton::WheelUp;
        press(at, button);
        release(at, button);
    }
    void touch(int finger, engine::Vector2 at, bool down) {
        tree.push_input(engine::InputEventScreenTouch{finger, at, down, false});
    }
    void drag(int finger, engine::Vector2 at) { tree.push_input(engine::InputEventScreenDrag{finger, at, {}}); }

    // A control placed at a rect in the HUD layer.
    template <typename T, typename... Args>
    T* place(engine::Rect2 rect, Args&&... args) {
        T* control = hud->make_child<T>(std::forward<Args>(args)...);
        control->set_position(rect.position);
        control->set_size(rect.size);
        return control;
    }

    static std::shared_ptr<engine::Font> font_;
    engine::SceneTree tree;
    engine::CanvasLayer* hud = nullptr;
};

inline std::shared_ptr<engine::Font> UiTest::font_;

} // namespace ui_test
