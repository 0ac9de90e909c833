#pragma once

// A window onto one child that may be longer than the window. Per axis scrolling is disabled (the child's
// minimum then propagates, as in the goal card) or automatic (the child keeps its own length and scrolls:
// the fish guide). The vertical offset is always clamped to 0..content - page; the wheel moves an eighth of
// a page per notch, the bar's grabber drags, and a finger drags the content once it passes the dead zone.

#include "engine/ui/container.h"

namespace engine {

class VScrollBar;

enum class ScrollMode { Disabled, Auto, ShowAlways, ShowNever };

class ScrollContainer : public Container {
public:
    static constexpr double BAR_WIDTH = 10.0;

    explicit ScrollContainer(std::string name = {});

    void set_horizontal_scroll_mode(ScrollMode mode);
    void set_vertical_scroll_mode(ScrollMode mode);
    ScrollMode get_horizontal_scroll_mode() const { return h_mode_; }
    ScrollMode get_vertical_scroll_mode() const { return v_mode_; }

    // Clamped to 0..get_v_scroll_max().
    void set_v_scroll(double offset);
    double get_v_scroll();
    double get_v_scroll_max();
    void set_h_scroll(double offset);
    double get_h_scroll();
    double get_h_scroll_max();
    // Pixels a finger must travel before a drag scrolls.
    void set_scroll_deadzone(int pixels) { deadzone_ = pixels; }
    int get_scroll_deadzone() const { return deadzone_; }
    bool is_dragging() const { return drag_active_; }

    // The content child: the first visible control that is not the bar.
    Control* get_content() const;
    // Null once game code has freed it along with the other children.
    VScrollBar* get_v_scroll_bar() const;
    bool is_v_scroll_bar_visible() const { return bar_visible_; }
    double get_page_height() const { return page_.y; }
    double get_content_height() const { return content_.y; }

    // A disabled vertical axis scrolls nothing: the wheel goes on to a container further out.
    bool handles_wheel() const override { return v_mode_ != ScrollMode::Disabled; }
    ThemeType get_theme_type() const override { return ThemeType::ScrollContainer; }

protected:
    Vector2 get_minimum_size() override;
    double get_minimum_height_for_width(double width) override;
    bool has_height_for_width() override;
    void sort_children() override;
    void gui_input(const InputEvent& event) override;
    void notification(Notification what) override;
    void exit_tree_internal() override;

private:
    void apply_scroll();
    void end_drag();

    ScrollMode h_mode_ = ScrollMode::Auto;
    ScrollMode v_mode_ = ScrollMode::Auto;
    NodeRef<VScrollBar> bar_;
    bool bar_visible_ = false;
    double v_scroll_ = 0.0;
    double h_scroll_ = 0.0;
    Vector2 page_;
    Vector2 content_;
    int deadzone_ = 0;

    int drag_finger_ = -1;
    bool drag_active_ = false;
    Vector2 drag_start_;
    double drag_start_v_ = 0.0;
    double drag_start_h_ = 0.0;
};

// The scroll container's vertical bar: a track and a grabber whose length shows the page's share of the
// content. Dragging the grabber scrolls; a press on the track jumps a page.
class VScrollBar : public Control {
public:
    explicit VScrollBar(ScrollContainer& owner);

    // The grabber's rect in the bar's local space.
    Rect2 get_grabber_rect() const;
    ThemeType get_theme_type() const override { return ThemeType::ScrollContainer; }

protected:
    void gui_input(const InputEvent& event) override;
    void draw(Canvas& canvas) override;
    void hover_changed(bool hovered) override;
    void capture_lost() override { dragging_ = false; }

private:
    ScrollContainer& owner_;
    bool dragging_ = false;
    bool hovered_ = false;
    double drag_start_y_ = 0.0;
    double drag_start_scroll_ = 0.0;
};

inline VScrollBar* ScrollContainer::get_v_scroll_bar() const { return bar_.get(); }

} // namespace engine
