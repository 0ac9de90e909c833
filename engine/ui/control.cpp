/*
 * Keeps a control's placement, minimum size, focus access and theme overrides. Layout setters skip
 * unchanged values, store new ones and queue work; ControlLayout works out the rect held in
 * position_ and size_, and getters such as get_size call ensure_layout first so that they do not
 * return a stale one. A changed minimum size climbs through the parent containers and queues their
 * sorts. Theme lookups try the control's own override, then the gui's theme, then a fixed
 * fallback, so they also answer outside a tree.
 */
#include "engine/ui/control.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/container.h"
#include "engine/ui/control_layout.h"
#include "engine/ui/gui.h"

namespace engine {

namespace {

// The result points into the vector, so it holds only until the list is next changed. Null means
// no entry, which differs from an entry whose value is itself null.
template <typename K, typename V>
const V* find_override(const std::vector<std::pair<K, V>>& list, K key) {
    for (const auto& [k, v] : list) {
        if (k == key) return &v;
    }
    return nullptr;
}

// Replacing in place keeps each key in the list once; erase_override relies on that, as it removes
// only the first match.
template <typename K, typename V>
void set_override(std::vector<std::pair<K, V>>& list, K key, V value) {
    for (auto& [k, v] : list) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    list.emplace_back(key, std::move(value));
}

template <typename K, typename V>
bool erase_override(std::vector<std::pair<K, V>>& list, K key) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == key; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

struct PresetAnchors {
    double left, top, right, bottom;
};

// Anchors are fractions of the parent's size, 0 at the left or top edge and 1 at the right or
// bottom. An equal pair pins the control to one line, a 0 and 1 pair stretches it: TopWide spans
// the width (0 to 1) while top and bottom both hang from the top edge.
PresetAnchors preset_anchors(LayoutPreset preset) {
    switch (preset) {
    case LayoutPreset::TopLeft:
        return {0, 0, 0, 0};
    case LayoutPreset::TopRight:
        return {1, 0, 1, 0};
    case LayoutPreset::BottomLeft:
        return {0, 1, 0, 1};
    case LayoutPreset::BottomRight:
        return {1, 1, 1, 1};
    case LayoutPreset::CenterLeft:
        return {0, 0.5, 0, 0.5};
    case LayoutPreset::CenterTop:
        return {0.5, 0, 0.5, 0};
    case LayoutPreset::CenterRight:
        return {1, 0.5, 1, 0.5};
    case LayoutPreset::CenterBottom:
        return {0.5, 1, 0.5, 1};
    case LayoutPreset::Center:
        return {0.5, 0.5, 0.5, 0.5};
    case LayoutPreset::LeftWide:
        return {0, 0, 0, 1};
    case LayoutPreset::TopWide:
        return {0, 0, 1, 0};
    case LayoutPreset::RightWide:
        return {1, 0, 1, 1};
    case LayoutPreset::BottomWide:
        return {0, 1, 1, 1};
    case LayoutPreset::VCenterWide:
        return {0, 0.5, 1, 0.5};
    case LayoutPreset::HCenterWide:
        return {0.5, 0, 0.5, 1};
    case LayoutPreset::FullRect:
        return {0, 0, 1, 1};
    }
    return {0, 0, 0, 0};
}

} // namespace

// Reading a position or size may first run pending layout, so those getters are not const; the
// cast fits them to the tween's const signature. Scale and rotation are plain stored values and
// need none.
const TweenProperty<Control, Vector2> Control::POSITION{
        [](const Control& c) { return const_cast<Control&>(c).get_position(); },
        [](Control& c, const Vector2& v) { c.set_position(v); }};
const TweenProperty<Control, Vector2> Control::SCALE{[](const Control& c) { return c.get_scale(); },
                                                     [](Control& c, const Vector2& v) { c.set_scale(v); }};
const TweenProperty<Control, double> Control::ROTATION{[](const Control& c) { return c.get_rotation(); },
                                                       [](Control& c, const double& v) { c.set_rotation(v); }};
const TweenProperty<Control, Vector2> Control::SIZE{[](const Control& c) { return const_cast<Control&>(c).get_size(); },
                                                    [](Control& c, const Vector2& v) { c.set_size(v); }};

Control::Control() = default;

Control::Control(std::string name) : CanvasItem(std::move(name)) {}

Control::~Control() = default;

// ---- Tree membership ----------------------------------------------------------------------------------

Control* Control::get_parent_control() const {
    Node* parent = get_parent();
    return parent ? parent->as<Control>() : nullptr;
}

// The climb ends at the first parent that is not a control, even if there are more controls above
// that one.
Control* Control::get_top_level_control() {
    Control* top = this;
    while (Control* parent = top->get_parent_control()) top = parent;
    return top;
}

Gui* Control::get_gui() const { return Gui::find(get_tree()); }

void Control::enter_tree_internal() {
    CanvasItem::enter_tree_internal();
    // Only a control with no control as its direct parent registers; the others belong to the
    // top-level control above them.
    if (!get_parent_control()) Gui::of(*get_tree()).register_top_level(this);
    // The theme (and its font) may differ from wherever the control was built.
    minimum_dirty_ = true;
    queue_rect_update();
}

void Control::exit_tree_internal() {
    if (Gui* gui = get_gui()) {
        // get_gui finds the gui through the tree, so the gui is told before the base class handles
        // the exit.
        gui->control_hidden_or_exiting(this);
        gui->unregister_top_level(this);
    }
    CanvasItem::exit_tree_internal();
}

void Control::child_added(Node* child) {
    // A child's anchors are measured against its parent's size, so a new parent means a new rect.
    // Nodes that are not controls have no rect to update.
    if (Control* control = child->as<Control>()) control->queue_rect_update();
}

// The one place a control reacts to being shown or hidden (itself or through an ancestor); subclasses that
// override notification() call this first.
void Control::notification(Notification what) {
    if (what == Notification::VisibilityChanged) on_visibility_changed();
}

void Control::on_visibility_changed() {
    // Containers leave hidden children out of both their minimum and their sort, so showing or
    // hiding one makes both stale.
    if (auto* container = dynamic_cast<Container*>(get_parent_control())) {
        container->update_minimum_size();
        container->queue_sort();
    }
    // The two tests differ: is_visible is the control's own state, is_visible_in_tree also counts
    // its ancestors. A control shown under a hidden ancestor therefore passes both branches.
    if (is_visible()) queue_rect_update();
    if (!is_visible_in_tree()) {
        if (Gui* gui = get_gui()) gui->control_hidden_or_exiting(this);
    }
}

// ---- Anchors and offsets ------------------------------------------------------------------------------

void Control::set_anchor(Side side, double anchor) {
    // The offset is kept, so the edge moves with the anchor: taking the right anchor from 0 to 1
    // in a parent 800 wide moves that edge 800 pixels.
    double& slot = anchors_[static_cast<int>(side)];
    if (slot == anchor) return;
    slot = anchor;
    queue_rect_update();
}

void Control::set_offset(Side side, double offset) {
    double& slot = offsets_[static_cast<int>(side)];
    if (slot == offset) return;
    slot = offset;
    queue_rect_update();
}

void Control::set_anchors_preset(LayoutPreset preset) {
    PresetAnchors a = preset_anchors(preset);
    set_anchor(Side::Left, a.left);
    set_anchor(Side::Top, a.top);
    set_anchor(Side::Right, a.right);
    set_anchor(Side::Bottom, a.bottom);
}

void Control::set_offsets_preset(LayoutPreset preset, LayoutPresetMode mode, double margin) {
    PresetAnchors a = preset_anchors(preset);
    // The size matters only on axes where the preset's two anchors are equal; a stretched axis
    // takes its extent from the parent.
    Vector2 size = mode == LayoutPresetMode::KeepSize ? get_size() : get_combined_minimum_size();
    // Per axis the anchor pair says where the control hangs: both ends at 0 (start), both at 1 (end), both
    // at 0.5 (centred on the anchor) or spread (stretched, margin in from both edges).
    auto axis = [&](double a0, double a1, double extent, double& o0, double& o1) {
        // With margin 10 and extent 100 the offsets are 10 and -10 when stretched, 10 and 110 at
        // the start, -110 and -10 at the end, and -50 and 50 when centred, where the margin is not
        // used. An odd extent of 41 centres as -20 and 21, so the full extent is kept.
        if (a0 != a1) {
            o0 = margin;
            o1 = -margin;
        } else if (a0 == 0.0) {
            o0 = margin;
            o1 = margin + extent;
        } else if (a0 == 1.0) {
            o0 = -margin - extent;
            o1 = -margin;
        } else {
            o0 = -std::floor(extent * 0.5);
            o1 = o0 + extent;
        }
    };
    double l, t, r, b;
    axis(a.left, a.right, size.x, l, r);
    axis(a.top, a.bottom, size.y, t, b);
    set_offset(Side::Left, l);
    set_offset(Side::Top, t);
    set_offset(Side::Right, r);
    set_offset(Side::Bottom, b);
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset, LayoutPresetMode mode, double margin) {
    set_anchors_preset(preset);
    set_offsets_preset(preset, mode, margin);
}

void Control::set_h_grow_direction(GrowDirection direction) {
    if (grow_[0] == direction) return;
    grow_[0] = direction;
    queue_rect_update();
}

void Control::set_v_grow_direction(GrowDirection direction) {
    if (grow_[1] == direction) return;
    grow_[1] = direction;
    queue_rect_update();
}

void Control::set_position(Vector2 position) {
    // The move is measured from position_, so pending layout has to be applied first or the delta
    // would start from an old place.
    ensure_layout();
    if (position == position_) return;
    const Vector2 delta = position - position_;
    // Offsets are stored as left, top, right, bottom. Moving both edges of an axis by the same
    // delta keeps the size and the anchors: going from x 20 to 50 adds 30 to left and right.
    offsets_[0] += delta.x;
    offsets_[2] += delta.x;
    offsets_[1] += delta.y;
    offsets_[3] += delta.y;
    queue_rect_update();
}

void Control::set_size(Vector2 size) {
    ensure_layout();
    Vector2 minimum = get_combined_minimum_size();
    // Width is settled before height, because a control whose height depends on its width needs
    // the final width to find its least height.
    size.x = std::max(size.x, minimum.x);
    size.y = std::max(size.y,
                      has_height_for_width() ? ControlLayout::minimum_height_for_width(*this, size.x) : minimum.y);
    const Vector2 p = ControlLayout::parent_size(*this);
    // The far edges follow from the near ones, whatever the anchors.
    double right = offsets_[0] + anchors_[0] * p.x + size.x - anchors_[2] * p.x;
    // With top offset 10, anchors 0 and 1, a parent 400 high and a wanted height of 100, bottom
    // becomes 10 + 0 + 100 - 400 = -290, which puts the edge at 400 - 290 = 110.
    double bottom = offsets_[1] + anchors_[1] * p.y + size.y - anchors_[3] * p.y;
    // The offsets can already match while the laid-out size does not, so size_ has to agree too
    // before the update is skipped.
    if (right == offsets_[2] && bottom == offsets_[3] && size == size_) return;
    offsets_[2] = right;
    offsets_[3] = bottom;
    queue_rect_update();
}

Vector2 Control::get_position() {
    ensure_layout();
    return position_;
}

Vector2 Control::get_size() {
    ensure_layout();
    return size_;
}

Rect2 Control::get_rect() {
    ensure_layout();
    return {position_, size_};
}

void Control::set_global_position(Vector2 position) {
    Transform2D parent_global;
    if (CanvasItem* parent = get_parent_item()) parent_global = parent->get_global_transform();
    // set_position works in the parent's space, so the point is taken back through the parent's
    // transform. With no parent item the default transform is used.
    set_position(parent_global.affine_inverse().xform(position));
}

Vector2 Control::get_global_position() {
    ensure_layout();
    Transform2D parent_global;
    if (CanvasItem* parent = get_parent_item()) parent_global = parent->get_global_transform();
    // Only the parent's transform is applied, so this is where position_ lands, whatever the
    // control's own scale, rotation or pivot. get_global_rect does include those.
    return parent_global.xform(position_);
}

Rect2 Control::get_global_rect() {
    ensure_layout();
    return get_global_transform().xform_rect(Rect2{{}, size_});
}

Rect2 Control::get_screen_rect() {
    ensure_layout();
    // Unlike get_global_rect, this goes through the canvas transform as well, matching the space
    // get_local_point takes its points in.
    return get_global_transform_with_canvas().xform_rect(Rect2{{}, size_});
}

// ---- Minimum size -------------------------------------------------------------------------------------

void Control::set_custom_minimum_size(Vector2 size) {
    if (size == custom_minimum_size_) return;
    custom_minimum_size_ = size;
    update_minimum_size();
}

Vector2 Control::get_combined_minimum_size() {
    // This is the entry for callers outside layout. Code running inside the pass asks
    // ControlLayout directly, as Container's helpers do.
    ensure_layout();
    return ControlLayout::minimum(*this);
}

double Control::get_combined_minimum_height_for_width(double width) {
    ensure_layout();
    return ControlLayout::minimum_height_for_width(*this, width);
}

void Control::update_minimum_size() {
    minimum_dirty_ = true;
    queue_rect_update();
    // A container's minimum is made of its children's, so the change climbs until a non-container.
    if (auto* container = dynamic_cast<Container*>(get_parent_control())) {
        // A hidden child adds nothing to its container's minimum, so the climb stops here. Showing
        // it later goes through on_visibility_changed, which marks the container then.
        if (is_visible()) container->update_minimum_size();
        container->queue_sort();
    }
}

// ---- Size flags and transform -------------------------------------------------------------------------

void Control::set_h_size_flags(int flags) {
    if (size_flags_[0] == flags) return;
    size_flags_[0] = flags;
    // Size flags say how a container shares out its space and leave the control's own minimum
    // alone, so only the parent's sort is queued. Under any other parent they are just stored.
    if (auto* container = dynamic_cast<Container*>(get_parent_control())) container->queue_sort();
}

void Control::set_v_size_flags(int flags) {
    if (size_flags_[1] == flags) return;
    size_flags_[1] = flags;
    if (auto* container = dynamic_cast<Container*>(get_parent_control())) container->queue_sort();
}

void Control::set_stretch_ratio(double ratio) {
    if (stretch_ratio_ == ratio) return;
    stretch_ratio_ = ratio;
    if (auto* container = dynamic_cast<Container*>(get_parent_control())) container->queue_sort();
}

// Scale, rotation and pivot act only through get_transform. The laid-out rect stays as it was, so
// no layout is queued and neighbours in a container do not move.
void Control::set_scale(Vector2 scale) { scale_ = scale; }
void Control::set_rotation(double radians) { rotation_ = radians; }
void Control::set_pivot_offset(Vector2 pivot) { pivot_offset_ = pivot; }

Transform2D Control::get_transform() const {
    // A control with no scale or rotation needs only a translation, and the pivot has no effect on
    // it.
    if (rotation_ == 0.0 && scale_ == Vector2{1.0, 1.0}) return Transform2D::translation(position_);
    Transform2D t = Transform2D::from_parts(position_ + pivot_offset_, rotation_, scale_);
    // Shifting the origin keeps the pivot point still. At position (100, 100) with pivot (50, 50)
    // and scale 2, the origin starts at (150, 150) and becomes (50, 50); the local point (50, 50)
    // then maps to (150, 150), the same place as without scaling.
    t.origin = t.xform(-pivot_offset_);
    return t;
}

void Control::set_clip_contents(bool clip) {
    if (clip_contents_ == clip) return;
    clip_contents_ = clip;
    queue_redraw();
}

std::optional<Rect2> Control::get_clip_rect() const {
    if (!clip_contents_) return std::nullopt;
    // The rect is in local coordinates, hence the zero origin, and uses the last laid-out size
    // without running layout.
    return Rect2{{}, size_};
}

// ---- Layout entry points ------------------------------------------------------------------------------

void Control::queue_rect_update() { ControlLayout::queue_rect_update(*this); }

void Control::fit_in_rect(const Rect2& rect) { ControlLayout::fit_in_rect(*this, rect); }

void Control::ensure_layout() { ControlLayout::ensure(*this); }

// ---- Input --------------------------------------------------------------------------------------------

void Control::accept_event() {
    if (Gui* gui = get_gui()) gui->accept_event();
}

// Expects a point already in local coordinates, as get_local_point gives, so a rotated or scaled
// control can still be tested against a plain rect.
bool Control::has_point(Vector2 local_point) { return Rect2{{}, size_}.has_point(local_point); }

Vector2 Control::get_local_point(Vector2 screen_point) const {
    return get_global_transform_with_canvas().affine_inverse().xform(screen_point);
}

bool Control::is_hovered_by_mouse() const {
    Gui* gui = get_gui();
    return gui && gui->get_hovered() == this;
}

void Control::grab_focus() {
    // A hidden control cannot take focus, and the request is dropped rather than remembered. The
    // tree check also guards the dereference of get_tree below.
    if (!is_inside_tree() || !is_visible_in_tree()) return;
    Gui::of(*get_tree()).set_focus(this);
}

void Control::release_focus() {
    Gui* gui = get_gui();
    // Focus is cleared only if this control owns it, so a late call cannot take it from another
    // control.
    if (gui && gui->get_focus_owner() == this) gui->set_focus(nullptr);
}

bool Control::has_focus() const {
    Gui* gui = get_gui();
    return gui && gui->get_focus_owner() == this;
}

// ---- Theme --------------------------------------------------------------------------------------------

void Control::add_theme_color_override(ThemeColor name, Color color) {
    // Only an existing override is compared. A colour equal to the theme's is still stored, and
    // then stays put if the theme's colour differs later.
    if (const Color* old = find_override(color_overrides_, name); old && *old == color) return;
    set_override(color_overrides_, name, color);
    theme_changed();
}

void Control::remove_theme_color_override(ThemeColor name) {
    // Removing an override that was not set reports no change.
    if (erase_override(color_overrides_, name)) theme_changed();
}

bool Control::has_theme_color_override(ThemeColor name) const {
    return find_override(color_overrides_, name) != nullptr;
}

void Control::add_theme_constant_override(ThemeConstant name, int value) {
    if (const int* old = find_override(constant_overrides_, name); old && *old == value) return;
    set_override(constant_overrides_, name, value);
    theme_changed();
}

void Control::remove_theme_constant_override(ThemeConstant name) {
    if (erase_override(constant_overrides_, name)) theme_changed();
}

bool Control::has_theme_constant_override(ThemeConstant name) const {
    return find_override(constant_overrides_, name) != nullptr;
}

void Control::add_theme_font_size_override(int size) {
    // An empty optional equals no number, so the first override goes through even when it matches
    // the theme's size.
    if (font_size_override_ == size) return;
    font_size_override_ = size;
    theme_changed();
}

void Control::remove_theme_font_size_override() {
    if (!font_size_override_) return;
    font_size_override_.reset();
    theme_changed();
}

void Control::add_theme_font_override(std::shared_ptr<Font> font) {
    // Fonts are compared by pointer, so passing the same font again does nothing. Passing null
    // drops the override, because get_theme_font treats null as unset.
    if (font_override_ == font) return;
    font_override_ = std::move(font);
    theme_changed();
}

void Control::add_theme_stylebox_override(ThemeStyle name, std::shared_ptr<StyleBox> style) {
    // The same box again changes no size; it may have been edited in place, so it is only repainted.
    if (const auto* old = find_override(style_overrides_, name); old && *old == style) {
        queue_redraw();
        return;
    }
    set_override(style_overrides_, name, std::move(style));
    theme_changed();
}

void Control::remove_theme_stylebox_override(ThemeStyle name) {
    if (erase_override(style_overrides_, name)) theme_changed();
}

bool Control::has_theme_stylebox_override(ThemeStyle name) const {
    return find_override(style_overrides_, name) != nullptr;
}

void Control::add_theme_icon_override(ThemeIcon name, TextureRef icon) {
    // Icons are compared by reference, not by content. A null icon is stored as a real override
    // and hides the theme's icon.
    if (const TextureRef* old = find_override(icon_overrides_, name); old && *old == icon) return;
    set_override(icon_overrides_, name, std::move(icon));
    theme_changed();
}

Color Control::get_theme_color(ThemeColor name) const {
    if (const Color* c = find_override(color_overrides_, name)) return *c;
    if (Gui* gui = get_gui()) return gui->get_theme().get_color(get_theme_type(), name);
    // Outside a gui text is white, but the shadow must be transparent or it would show as a second
    // white copy.
    return name == ThemeColor::FontShadowColor ? colors::TRANSPARENT : colors::WHITE;
}

int Control::get_theme_constant(ThemeConstant name) const {
    if (const int* c = find_override(constant_overrides_, name)) return *c;
    if (Gui* gui = get_gui()) return gui->get_theme().get_constant(get_theme_type(), name);
    return 0;
}

int Control::get_theme_font_size() const {
    if (font_size_override_) return *font_size_override_;
    if (Gui* gui = get_gui()) return gui->get_theme().get_default_font_size();
    // Text can thus be measured before the control enters a tree; enter_tree_internal marks the
    // minimum stale so it is measured again with the real theme.
    return Theme::DEFAULT_FONT_SIZE;
}

// The font is borrowed: the override or the gui keeps it, so callers should not hold the pointer
// across a theme change. It can be null, for instance outside a gui with no override.
const Font* Control::get_theme_font() const {
    if (font_override_) return font_override_.get();
    if (Gui* gui = get_gui()) return gui->get_default_font();
    return nullptr;
}

StyleBox* Control::get_theme_stylebox(ThemeStyle name) const {
    // An override holding null still counts as found, so it switches the theme's box off instead
    // of falling back to it.
    if (const auto* s = find_override(style_overrides_, name)) return s->get();
    if (Gui* gui = get_gui()) return gui->get_theme().get_stylebox(get_theme_type(), name).get();
    return nullptr;
}

TextureRef Control::get_theme_icon(ThemeIcon name) const {
    if (const auto* i = find_override(icon_overrides_, name)) return *i;
    if (Gui* gui = get_gui()) return gui->get_theme().get_icon(get_theme_type(), name);
    return nullptr;
}

} // namespace engine
