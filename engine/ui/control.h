#pragma once

// The base of every interface element: a rectangle placed by anchors and offsets inside its parent, that
// never gets smaller than its minimum size, takes pointer input through the GUI stage of the dispatch, and
// draws in its own local space (0, 0)-(size). Layout is lazy but synchronous: setters only mark what is
// stale, and reading a size, a position or a minimum brings the whole control tree up to date first.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/core/signal.h"
#include "engine/core/transform2d.h"
#include "engine/core/vector2.h"
#include "engine/input/input_event.h"
#include "engine/render/font.h"
#include "engine/render/style_box.h"
#include "engine/render/texture.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/tween_property.h"
#include "engine/ui/theme.h"

namespace engine {

class Container;
class Gui;

enum class LayoutPreset {
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    CenterLeft,
    CenterTop,
    CenterRight,
    CenterBottom,
    Center,
    LeftWide,
    TopWide,
    RightWide,
    BottomWide,
    VCenterWide,
    HCenterWide,
    FullRect,
};
// How set_offsets_preset sizes the control: at its minimum size, or keeping the size it has.
enum class LayoutPresetMode { MinSize, KeepSize };
enum class GrowDirection { Begin, End, Both };
enum class MouseFilter { Stop, Pass, Ignore };

// Size flags per axis, as bits: fill and expand combine; without fill the shrink bits place the child.
enum SizeFlags : int {
    SIZE_SHRINK_BEGIN = 0,
    SIZE_FILL = 1,
    SIZE_EXPAND = 2,
    SIZE_EXPAND_FILL = 3,
    SIZE_SHRINK_CENTER = 4,
    SIZE_SHRINK_END = 8,
};

class Control : public CanvasItem {
public:
    Control();
    explicit Control(std::string name);
    ~Control() override;

    // ---- Anchors, offsets and the rectangle ----------------------------------------------------------
    // Anchors are fractions of the parent rect; the edges are parent * anchor + offset. Setting one keeps
    // the offsets as they are.
    void set_anchor(Side side, double anchor);
    double get_anchor(Side side) const { return anchors_[static_cast<int>(side)]; }
    void set_offset(Side side, double offset);
    double get_offset(Side side) const { return offsets_[static_cast<int>(side)]; }
    void set_anchors_preset(LayoutPreset preset);
    // Offsets that put the control at the preset's place, `margin` in from the parent's edges.
    void set_offsets_preset(LayoutPreset preset, LayoutPresetMode mode = LayoutPresetMode::MinSize,
                            double margin = 0.0);
    void set_anchors_and_offsets_preset(LayoutPreset preset, LayoutPresetMode mode = LayoutPresetMode::MinSize,
                                        double margin = 0.0);
    // Where a control whose minimum exceeds its offsets grows.
    void set_h_grow_direction(GrowDirection direction);
    void set_v_grow_direction(GrowDirection direction);
    GrowDirection get_h_grow_direction() const { return grow_[0]; }
    GrowDirection get_v_grow_direction() const { return grow_[1]; }

    // Relative to the parent control (or to the canvas for a top-level control).
    void set_position(Vector2 position);
    Vector2 get_position();
    // Raised to the minimum size.
    void set_size(Vector2 size);
    Vector2 get_size();
    Rect2 get_rect();
    void set_global_position(Vector2 position);
    Vector2 get_global_position();
    // The rectangle in the canvas-item space of its canvas (before layer or camera).
    Rect2 get_global_rect();
    // The rectangle's bounding box on screen, in canvas units, the layer or camera included.
    Rect2 get_screen_rect();
    // Shrinks to the minimum size.
    void reset_size() { set_size({0.0, 0.0}); }

    // ---- Minimum size ----------------------------------------------------------------------------------
    void set_custom_minimum_size(Vector2 size);
    Vector2 get_custom_minimum_size() const { return custom_minimum_size_; }
    // The larger of the custom minimum and the content's own minimum, per axis.
    Vector2 get_combined_minimum_size();
    // The minimum height at a given width: wrapped text is taller when narrower.
    double get_combined_minimum_height_for_width(double width);
    // The content minimum changed: call when text, icons or a style box changed in place.
    void update_minimum_size();

    // ---- Size flags -----------------------------------------------------------------------------------
    void set_h_size_flags(int flags);
    void set_v_size_flags(int flags);
    int get_h_size_flags() const { return size_flags_[0]; }
    int get_v_size_flags() const { return size_flags_[1]; }
    void set_stretch_ratio(double ratio);
    double get_stretch_ratio() const { return stretch_ratio_; }

    // ---- Transform: applies to drawing, children and hit testing, never to layout --------------------
    void set_scale(Vector2 scale);
    Vector2 get_scale() const { return scale_; }
    void set_rotation(double radians);
    double get_rotation() const { return rotation_; }
    void set_pivot_offset(Vector2 pivot);
    Vector2 get_pivot_offset() const { return pivot_offset_; }
    Transform2D get_transform() const override;

    void set_clip_contents(bool clip);
    bool is_clipping_contents() const { return clip_contents_; }
    std::optional<Rect2> get_clip_rect() const override;
    std::optional<Rect2> get_cover_rect() const override { return Rect2{{}, size_}; }

    // ---- Input ----------------------------------------------------------------------------------------
    void set_mouse_filter(MouseFilter filter) { mouse_filter_ = filter; }
    MouseFilter get_mouse_filter() const { return mouse_filter_; }
    void set_tooltip_text(std::string text) { tooltip_text_ = std::move(text); }
    const std::string& get_tooltip_text() const { return tooltip_text_; }
    // Marks the event being delivered as consumed: it bubbles no further and the late stage skips it.
    void accept_event();
    // Whether a point in local space is on the control; override for non-rectangular shapes.
    virtual bool has_point(Vector2 local_point);
    // Local space of this control -> canvas units on screen.
    Vector2 get_local_point(Vector2 screen_point) const;
    bool is_hovered_by_mouse() const;

    // Focus is taken only by code, never by a click; hiding the control lets it go.
    void grab_focus();
    void release_focus();
    bool has_focus() const;

    // ---- Theme overrides ------------------------------------------------------------------------------
    void add_theme_color_override(ThemeColor name, Color color);
    void remove_theme_color_override(ThemeColor name);
    bool has_theme_color_override(ThemeColor name) const;
    void add_theme_constant_override(ThemeConstant name, int value);
    void remove_theme_constant_override(ThemeConstant name);
    bool has_theme_constant_override(ThemeConstant name) const;
    void add_theme_font_size_override(int size);
    void remove_theme_font_size_override();
    bool has_theme_font_size_override() const { return font_size_override_.has_value(); }
    void add_theme_font_override(std::shared_ptr<Font> font);
    // Setting the box a slot already holds only repaints: a box edited in place whose margins changed
    // also needs update_minimum_size().
    void add_theme_stylebox_override(ThemeStyle name, std::shared_ptr<StyleBox> style);
    void remove_theme_stylebox_override(ThemeStyle name);
    bool has_theme_stylebox_override(ThemeStyle name) const;
    void add_theme_icon_override(ThemeIcon name, TextureRef icon);

    // The override, else the theme's value for this control's kind.
    Color get_theme_color(ThemeColor name) const;
    int get_theme_constant(ThemeConstant name) const;
    int get_theme_font_size() const;
    const Font* get_theme_font() const;
    // Null when neither the control nor the theme has one.
    StyleBox* get_theme_stylebox(ThemeStyle name) const;
    TextureRef get_theme_icon(ThemeIcon name) const;
    // The kind whose theme defaults this control reads.
    virtual ThemeType get_theme_type() const { return ThemeType::Control; }

    // ---- Values the game remembers per control -------------------------------------------------------
    std::optional<int> base_font_size;
    std::optional<double> base_minimum_height;

    // ---- Signals --------------------------------------------------------------------------------------
    Signal<> resized;
    Signal<> minimum_size_changed;
    Signal<> item_rect_changed;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;

    static const TweenProperty<Control, Vector2> POSITION;
    static const TweenProperty<Control, Vector2> SCALE;
    static const TweenProperty<Control, double> ROTATION;
    static const TweenProperty<Control, Vector2> SIZE;

    // ---- Engine internals used by containers and the GUI ---------------------------------------------
    // Places the control at `rect` in its parent's space (containers do this for their children).
    void fit_in_rect(const Rect2& rect);
    // Brings the layout of the whole control tree this control belongs to up to date.
    void ensure_layout();
    // The control whose parent is no control: it is placed in the canvas rect.
    Control* get_top_level_control();
    Control* get_parent_control() const;
    Gui* get_gui() const;
    // Called by the GUI with every event aimed at this control; calls gui_input.
    void deliver_gui_input(const InputEvent& event) { gui_input(event); }
    // Fired by the GUI; widgets react to hover and focus here.
    virtual void hover_changed(bool /*hovered*/) {}
    virtual void focus_changed(bool /*focused*/) {}
    // Called when a press this control captured is taken away (the control hid or left the tree).
    virtual void capture_lost() {}
    // Scroll containers and sliders: the wheel bubbles up to the nearest of these, whatever the filters.
    virtual bool handles_wheel() const { return false; }

protected:
    // The content's own minimum (text, icon, style margins), before the custom minimum.
    virtual Vector2 get_minimum_size() { return {}; }
    // Override when the minimum height depends on the width (wrapped text).
    virtual double get_minimum_height_for_width(double /*width*/) { return get_minimum_size().y; }
    virtual bool has_height_for_width() { return false; }
    // Every pointer event aimed at this control, in the canvas units the event carries; translate with
    // get_local_point. Call accept_event() to consume it.
    virtual void gui_input(const InputEvent& /*event*/) {}
    // The size changed (after layout). Containers re-place their children here.
    virtual void size_changed() {}
    // The control's theme lookups may give a different look now.
    virtual void theme_changed() {
        update_minimum_size();
        queue_redraw();
    }

    void notification(Notification what) override;
    void enter_tree_internal() override;
    void exit_tree_internal() override;
    void child_added(Node* child) override;

    // Marks this control's rect for recomputing from anchors and offsets (or by its container).
    void queue_rect_update();
    // The size as the layout last settled it, without bringing layout up to date (for use inside it and
    // in draw callbacks, which run after it).
    Vector2 layout_size() const { return size_; }

private:
    // The layout pass reads and settles the layout state below.
    friend class ControlLayout;

    void on_visibility_changed();

    template <typename K, typename V>
    using Overrides = std::vector<std::pair<K, V>>;

    double anchors_[4] = {0.0, 0.0, 0.0, 0.0};
    double offsets_[4] = {0.0, 0.0, 0.0, 0.0};
    GrowDirection grow_[2] = {GrowDirection::End, GrowDirection::End};
    Vector2 position_;
    Vector2 size_;
    Vector2 custom_minimum_size_;
    Vector2 cached_minimum_;
    Vector2 last_signalled_minimum_;
    int size_flags_[2] = {SIZE_FILL, SIZE_FILL};
    double stretch_ratio_ = 1.0;
    Vector2 scale_{1.0, 1.0};
    double rotation_ = 0.0;
    Vector2 pivot_offset_;
    bool clip_contents_ = false;
    MouseFilter mouse_filter_ = MouseFilter::Stop;
    std::string tooltip_text_;

    bool rect_dirty_ = true;
    bool subtree_dirty_ = true;
    bool minimum_dirty_ = true;
    bool in_layout_ = false;
    std::uint8_t pending_signals_ = 0;
    // On a top-level control: the controls of its tree with signals to emit after the layout pass.
    std::vector<NodeRef<Control>> signal_queue_;

    Overrides<ThemeColor, Color> color_overrides_;
    Overrides<ThemeConstant, int> constant_overrides_;
    Overrides<ThemeStyle, std::shared_ptr<StyleBox>> style_overrides_;
    Overrides<ThemeIcon, TextureRef> icon_overrides_;
    std::optional<int> font_size_override_;
    std::shared_ptr<Font> font_override_;
};

} // namespace engine
