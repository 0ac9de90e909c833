#pragma once

// The GUI state of one scene tree and its stage of the input dispatch: which control is hovered, holds the
// pointer or a finger, has the keyboard focus, which modal dialog or popup is up, and the tooltip. It also
// runs the layout pass of every control tree before the repaint. Created by the first control that enters
// a tree, and owned by that tree.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/gui_input_router.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"
#include "engine/ui/theme.h"

namespace engine {

class Control;
class CanvasLayer;
class Label;
class PanelContainer;
class Tween;

class Gui final : public GuiInputRouter {
public:
    static constexpr double TOOLTIP_DELAY = 0.5;
    static constexpr int TOOLTIP_LAYER = 4000;
    static constexpr int MAX_FINGERS = 16;

    explicit Gui(SceneTree& tree);
    ~Gui() override;

    // The tree's GUI, made and installed on first use.
    static Gui& of(SceneTree& tree);
    // Null when the tree has none yet.
    static Gui* find(const SceneTree* tree);

    Theme& get_theme() { return *theme_; }
    const Theme& get_theme() const { return *theme_; }
    // The tree's one default font: controls and world text never disagree.
    const Font* get_default_font() const { return tree_.get_default_font().get(); }

    bool route(const InputEvent& event) override;
    // Lets go of the mouse and every finger: controls holding them hear capture_lost.
    void app_paused() override;

    // Brings every control tree up to date (run before each repaint, and after it the hover is rechecked).
    void layout_all();

    Control* get_hovered() const { return hovered_.get(); }
    Control* get_focus_owner() const { return focus_.get(); }
    Control* get_mouse_capture() const { return mouse_capture_.get(); }
    Control* get_touch_capture(int finger) const;
    bool is_tooltip_visible() const;
    const std::string& get_tooltip_text_shown() const { return tooltip_text_; }
    // The topmost control under a screen point that takes the pointer (Ignore ones skipped).
    Control* find_control_at(Vector2 screen_point, bool include_pass = true) const;

    // Modal controls consume pointer events outside themselves while they are visible; the most recent
    // one counts. Popups close on any press outside them and consume it.
    void push_modal(Control* control);
    void remove_modal(Control* control);
    void push_popup(Control* control, std::function<void()> on_outside_press);
    void remove_popup(Control* control);

    // ---- Used by Control --------------------------------------------------------------------------
    void register_top_level(Control* control);
    void unregister_top_level(Control* control);
    void set_focus(Control* control);
    void control_hidden_or_exiting(Control* control);
    void accept_event() { event_accepted_ = true; }
    void accept_event_reset() { event_accepted_ = false; }
    bool is_event_accepted() const { return event_accepted_; }

private:
    struct Popup {
        NodeRef<Control> control;
        std::function<void()> on_outside_press;
    };

    bool route_mouse_button(const InputEventMouseButton& event, const InputEvent& original);
    bool route_mouse_motion(const InputEventMouseMotion& event, const InputEvent& original);
    bool route_touch(const InputEventScreenTouch& event, const InputEvent& original);
    bool route_drag(const InputEventScreenDrag& event, const InputEvent& original);
    bool route_key(const InputEventKey& event, const InputEvent& original);
    bool route_wheel(Control* target, const InputEvent& original);
    bool blocked_by_modal(Vector2 screen_point) const;
    bool close_popups_outside(Vector2 screen_point);
    void update_hover(Vector2 screen_point);
    void set_hovered(Control* control);
    void start_tooltip_timer();
    void show_tooltip();
    void hide_tooltip();
    bool is_usable(const Control* control) const;
    // Takes away the captures of the controls `releases` picks, telling each control once.
    template <typename Pick>
    void release_captures(Pick releases);

    SceneTree& tree_;
    std::shared_ptr<Theme> theme_;
    SceneTree::HookId layout_hook_ = 0;
    std::vector<NodeRef<Control>> top_levels_;
    NodeRef<Control> hovered_;
    NodeRef<Control> focus_;
    NodeRef<Control> mouse_capture_;
    MouseButton capture_button_ = MouseButton::None;
    std::array<NodeRef<Control>, MAX_FINGERS> touch_capture_;
    std::vector<NodeRef<Control>> modals_;
    std::vector<Popup> popups_;
    Vector2 last_mouse_position_;
    bool mouse_seen_ = false;
    bool event_accepted_ = false;
    Vector2 last_viewport_size_;

    NodeRef<CanvasLayer> tooltip_layer_;
    NodeRef<PanelContainer> tooltip_panel_;
    NodeRef<Label> tooltip_label_;
    std::shared_ptr<Tween> tooltip_timer_;
    NodeRef<Control> tooltip_owner_;
    std::string tooltip_text_;
    mutable std::vector<CanvasItemPlacement> placements_;
};

} // namespace engine
