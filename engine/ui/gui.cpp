/*
 * Turns input events into calls on controls and keeps the pointer, finger, focus, modal and popup
 * state those calls depend on. route() settles the layout, then hands the event to a handler for
 * its type, which picks a target from a capture, a hit test or the focus and delivers up the
 * parent chain. A control answers through the shared event_accepted_ flag, which is cleared before
 * each delivery. Delivery and signals run other code that can free controls, so state is held in
 * NodeRefs that are read again afterwards. State is also stored before anyone is notified, so
 * handlers see the new situation.
 */
#include "engine/ui/gui.h"

#include <algorithm>

#include "engine/scene/canvas_layer.h"
#include "engine/scene/tween.h"
#include "engine/scene/viewport.h"
#include "engine/ui/control.h"
#include "engine/ui/control_layout.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"

namespace engine {

namespace {

// The root counts as inside itself and a null node as outside, so callers can pass the content of
// an empty NodeRef.
bool is_inside(const Control* root, const Control* node) {
    return node && (node == root || root->is_ancestor_of(node));
}

// Tests the control's own shape only. Unlike find_control_at it ignores clipping and whatever is
// drawn on top.
bool point_on(const Control* control, Vector2 screen_point) {
    auto* c = const_cast<Control*>(control);
    return c->has_point(c->get_local_point(screen_point));
}

} // namespace

Gui::Gui(SceneTree& tree) : tree_(tree), theme_(Theme::create_default()) {
    // Settles sizes ahead of drawing even in frames that bring no input.
    layout_hook_ = tree_.add_pre_repaint_hook([this] { layout_all(); });
}

// The tree destroys its owned router last, after its hook list: nothing of the tree is touched here.
Gui::~Gui() = default;

Gui& Gui::of(SceneTree& tree) {
    if (Gui* gui = find(&tree)) return *gui;
    auto gui = std::make_unique<Gui>(tree);
    // Taken before the move, which leaves the unique_ptr empty.
    Gui& ref = *gui;
    tree.adopt_gui_router(std::move(gui));
    return ref;
}

Gui* Gui::find(const SceneTree* tree) {
    if (!tree) return nullptr;
    // A router of another type also gives null, and of() would then install a Gui.
    return dynamic_cast<Gui*>(tree->get_gui_router());
}

// ---- Layout -------------------------------------------------------------------------------------------

void Gui::register_top_level(Control* control) {
    // A control already listed keeps its place, so it gets one turn per layout pass.
    for (const auto& ref : top_levels_) {
        if (ref.get() == control) return;
    }
    top_levels_.emplace_back(control);
}

void Gui::unregister_top_level(Control* control) {
    // Entries whose control is gone are swept out along the way.
    std::erase_if(top_levels_, [&](const NodeRef<Control>& ref) { return !ref.get() || ref.get() == control; });
}

void Gui::layout_all() {
    Viewport* root = tree_.get_root();
    const Vector2 viewport_size = root ? root->get_size() : Vector2{};
    // Top-level rects can depend on the viewport's size, so a resize queues an update for each of
    // them, even those that were up to date.
    const bool viewport_changed = viewport_size != last_viewport_size_;
    last_viewport_size_ = viewport_size;
    bool changed = false;
    // Indexed, with the size read again each round: a control that registers during ensure_layout
    // may reallocate the vector, and it is still reached in this pass.
    for (std::size_t i = 0; i < top_levels_.size(); ++i) {
        Control* control = top_levels_[i].get();
        if (!control) continue;
        if (viewport_changed) ControlLayout::queue_rect_update(*control);
        if (ControlLayout::is_stale(*control)) {
            changed = true;
            control->ensure_layout();
        }
    }
    std::erase_if(top_levels_, [](const NodeRef<Control>& ref) { return !ref.get(); });
    // Controls that moved can slide under or away from a resting pointer without any motion event.
    // Before the first mouse event there is no real position to test, and during a capture the
    // hover belongs to the holder.
    if (changed && mouse_seen_ && !mouse_capture_.get()) update_hover(last_mouse_position_);
}

// ---- Hit testing --------------------------------------------------------------------------------------

bool Gui::is_usable(const Control* control) const {
    // Modal and popup entries and the focus can outlast a control's visibility, so callers ask
    // this before they let one decide anything.
    return control && control->is_inside_tree() && control->is_visible_in_tree() && control->can_process();
}

Control* Gui::find_control_at(Vector2 screen_point, bool include_pass) const {
    // placements_ is a member so that its storage is reused from one hit test to the next.
    placements_.clear();
    tree_.collect_canvas_items(placements_);
    Control* hit = nullptr;
    // Walked from the back, so of two overlapping controls the one collected later wins.
    for (auto it = placements_.rbegin(); it != placements_.rend(); ++it) {
        auto* control = dynamic_cast<Control*>(it->item);
        if (!control || control->get_mouse_filter() == MouseFilter::Ignore) continue;
        if (!include_pass && control->get_mouse_filter() == MouseFilter::Pass) continue;
        // The clip is compared with the untransformed point, so it has to be in screen space.
        if (it->has_clip && !it->clip.has_point(screen_point)) continue;
        if (!control->can_process()) continue;
        // Brings the point into the control's own space. For an unscaled control at (100, 50),
        // screen point (110, 70) becomes (10, 20).
        const Vector2 local = it->transform.affine_inverse().xform(screen_point);
        if (!control->has_point(local)) continue;
        hit = control;
        break;
    }
    return hit;
}

// ---- Dispatch -----------------------------------------------------------------------------------------

bool Gui::route(const InputEvent& event) {
    // Hit tests read positions, so what game code moved since the last frame is placed first.
    layout_all();
    // Handlers get the concrete event for its fields and the original variant because
    // deliver_gui_input takes that.
    return std::visit(
            [&](const auto& e) -> bool {
                using T = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<T, InputEventMouseButton>) {
                    return route_mouse_button(e, event);
                } else if constexpr (std::is_same_v<T, InputEventMouseMotion>) {
                    return route_mouse_motion(e, event);
                } else if constexpr (std::is_same_v<T, InputEventScreenTouch>) {
                    return route_touch(e, event);
                } else if constexpr (std::is_same_v<T, InputEventScreenDrag>) {
                    return route_drag(e, event);
                } else {
                    // Key events are what remains here. A new alternative in the variant needs its
                    // own branch above, or it must convert to InputEventKey to compile.
                    return route_key(e, event);
                }
            },
            event);
}

namespace {

// Delivers `event` up the chain from `target` to its top-level control. Ignore controls get nothing but
// let it climb; Stop ends it there, consumed; accept_event ends it anywhere.
bool bubble(Gui& gui, Control* target, const InputEvent& event) {
    NodeRef<Control> current(target);
    while (Control* c = current.get()) {
        // Parent and filter are read before the delivery, since the handler may free or reparent
        // the control.
        NodeRef<Control> parent(c->get_parent_control());
        const MouseFilter filter = c->get_mouse_filter();
        if (filter != MouseFilter::Ignore) {
            // Without the reset, an acceptance left over from an earlier delivery would end the
            // climb here.
            gui.accept_event_reset();
            c->deliver_gui_input(event);
            if (gui.is_event_accepted()) return true;
            if (filter == MouseFilter::Stop) return true;
        }
        current = parent;
    }
    // Nobody accepted and no Stop control was met, so the event is reported as unhandled.
    return false;
}

} // namespace

bool Gui::blocked_by_modal(Vector2 screen_point) const {
    // A popup opened from inside the dialog (an option list) lies outside it but belongs to it.
    for (const Popup& popup : popups_) {
        const Control* control = popup.control.get();
        if (is_usable(control) && point_on(control, screen_point)) return false;
    }
    // The newest usable modal alone decides. With dialog A opened before dialog B, a press on A
    // outside B is blocked; once B is hidden, A decides again.
    for (auto it = modals_.rbegin(); it != modals_.rend(); ++it) {
        const Control* modal = it->get();
        if (!is_usable(modal)) continue;
        return !point_on(modal, screen_point);
    }
    return false;
}

bool Gui::close_popups_outside(Vector2 screen_point) {
    while (!popups_.empty()) {
        // Copied out because the entry is popped before its callback runs, and the callback may
        // push or remove popups itself.
        Popup popup = popups_.back();
        Control* control = popup.control.get();
        if (!is_usable(control)) {
            // A popup that is hidden or gone is dropped without its callback, and the next older
            // one is looked at.
            popups_.pop_back();
            continue;
        }
        // A press on the newest popup closes nothing, including older popups beneath it.
        if (point_on(control, screen_point)) return false;
        popups_.pop_back();
        if (popup.on_outside_press) popup.on_outside_press();
        // One press closes one popup at most and is used up by it. Older popups stay open until a
        // further press.
        return true;
    }
    return false;
}

bool Gui::route_mouse_button(const InputEventMouseButton& e, const InputEvent& original) {
    last_mouse_position_ = e.position;
    mouse_seen_ = true;
    // Handled ahead of the press logic, so a wheel step takes no capture, closes no popup and goes
    // to the control under the pointer even while another holds the mouse.
    if (e.button == MouseButton::WheelUp || e.button == MouseButton::WheelDown) {
        if (blocked_by_modal(e.position)) return true;
        Control* target = find_control_at(e.position);
        return target ? route_wheel(target, original) : false;
    }
    if (e.pressed) {
        hide_tooltip();
        // A second button pressed during a capture goes to the holder, past popups and modals, and
        // capture_button_ keeps the first button.
        if (Control* held = mouse_capture_.get()) return bubble(*this, held, original);
        if (close_popups_outside(e.position)) return true;
        if (blocked_by_modal(e.position)) return true;
        Control* target = find_control_at(e.position);
        if (!target) return false;
        // Captured before delivery, so the handler already sees the capture. It stands even if
        // nobody accepts the press, and the target then gets the release wherever the pointer ends
        // up.
        mouse_capture_ = NodeRef<Control>(target);
        capture_button_ = e.button;
        return bubble(*this, target, original);
    }
    if (Control* held = mouse_capture_.get()) {
        // Only the button that began the capture ends it. After left down, right down, right up,
        // the holder keeps the mouse until left comes up.
        if (e.button == capture_button_) {
            mouse_capture_.reset();
            capture_button_ = MouseButton::None;
        }
        const bool consumed = bubble(*this, held, original);
        // During the capture only the holder could be hovered, so what now lies under the pointer
        // is looked up afresh.
        if (!mouse_capture_.get()) update_hover(e.position);
        return consumed;
    }
    // A release without a capture, for example after a press that hit no control, is routed by
    // position.
    if (blocked_by_modal(e.position)) return true;
    Control* target = find_control_at(e.position);
    return target ? bubble(*this, target, original) : false;
}

bool Gui::route_mouse_motion(const InputEventMouseMotion& e, const InputEvent& original) {
    last_mouse_position_ = e.position;
    mouse_seen_ = true;
    if (Control* held = mouse_capture_.get()) {
        // The holder gets the motion wherever the pointer is, while its hover still switches as
        // the pointer leaves and returns.
        update_hover(e.position);
        return bubble(*this, held, original);
    }
    // One hit test serves both the hover and the delivery: motion is the most frequent event.
    if (blocked_by_modal(e.position)) {
        // Controls behind the modal must not stay highlighted or start a tooltip.
        set_hovered(nullptr);
        return true;
    }
    Control* target = find_control_at(e.position);
    set_hovered(target);
    // A mouse_entered handler may have freed it.
    return target && hovered_.get() == target ? bubble(*this, target, original) : false;
}

bool Gui::route_touch(const InputEventScreenTouch& e, const InputEvent& original) {
    // The index addresses touch_capture_, so it is bounded before the cast, which would turn -1
    // into a huge value.
    if (e.index < 0 || e.index >= MAX_FINGERS) return false;
    NodeRef<Control>& slot = touch_capture_[static_cast<std::size_t>(e.index)];
    if (e.pressed) {
        hide_tooltip();
        if (close_popups_outside(e.position)) return true;
        if (blocked_by_modal(e.position)) return true;
        Control* target = find_control_at(e.position);
        if (!target) return false;
        // A control follows one finger at a time; a second finger on it is left to the game (pinch).
        for (const auto& other : touch_capture_) {
            if (other.get() == target) return false;
        }
        slot = NodeRef<Control>(target);
        return bubble(*this, target, original);
    }
    Control* held = slot.get();
    // Emptied before delivery, so a handler of the release already sees the finger as free.
    slot.reset();
    if (held) return bubble(*this, held, original);
    return blocked_by_modal(e.position);
}

bool Gui::route_drag(const InputEventScreenDrag& e, const InputEvent& original) {
    if (e.index < 0 || e.index >= MAX_FINGERS) return false;
    // No hit test here: a finger stays with the control it went down on. A finger without one is
    // left to the game unless a modal blocks the point.
    if (Control* held = touch_capture_[static_cast<std::size_t>(e.index)].get()) return bubble(*this, held, original);
    return blocked_by_modal(e.position);
}

bool Gui::route_key(const InputEventKey&, const InputEvent& original) {
    Control* target = focus_.get();
    // A focused control that is hidden or cannot process gets no keys, but it keeps the focus.
    if (target && !is_usable(target)) target = nullptr;
    // While a modal dialog is up, keys the dialog's own controls do not take go to the dialog.
    for (auto it = modals_.rbegin(); it != modals_.rend(); ++it) {
        Control* modal = it->get();
        if (!is_usable(modal)) continue;
        // A null target counts as outside too, so a modal gets keys even when nothing has the
        // focus.
        if (!is_inside(modal, target)) target = modal;
        break;
    }
    // Unaccepted keys climb to the ancestors whatever their filters: Escape on a dialog's focused button
    // still reaches the dialog.
    NodeRef<Control> current(target);
    while (Control* c = current.get()) {
        // Taken before delivery, because the handler may free the control.
        NodeRef<Control> parent(c->get_parent_control());
        event_accepted_ = false;
        c->deliver_gui_input(original);
        if (event_accepted_) return true;
        current = parent;
    }
    return false;
}

bool Gui::route_wheel(Control* target, const InputEvent& original) {
    // Stop does not end the climb for the wheel; it is only remembered, so that the event ends up
    // consumed. A Stop button inside a list whose handles_wheel() is true therefore still lets the
    // list scroll.
    bool stopped = false;
    NodeRef<Control> current(target);
    while (Control* c = current.get()) {
        NodeRef<Control> parent(c->get_parent_control());
        if (c->get_mouse_filter() != MouseFilter::Ignore) {
            event_accepted_ = false;
            c->deliver_gui_input(original);
            if (event_accepted_) return true;
            if (c->get_mouse_filter() == MouseFilter::Stop) stopped = true;
            if (c->handles_wheel()) return stopped;
        }
        current = parent;
    }
    return stopped;
}

// ---- Hover and tooltips -------------------------------------------------------------------------------

void Gui::update_hover(Vector2 screen_point) {
    Control* now = nullptr;
    // While the mouse is held, no other control can become hovered, so dragging across neighbours
    // does not highlight them.
    if (Control* held = mouse_capture_.get()) {
        now = point_on(held, screen_point) ? held : nullptr;
    } else {
        now = find_control_at(screen_point);
    }
    set_hovered(now);
}

void Gui::set_hovered(Control* control) {
    Control* old = hovered_.get();
    // Moving within one control stops here, which keeps the enter and exit signals to real
    // changes.
    if (old == control) return;
    hovered_ = NodeRef<Control>(control);
    if (old) {
        hide_tooltip();
        old->hover_changed(false);
        old->mouse_exited.emit();
    }
    // The exit handlers may have freed the new control or moved the hover on. Comparing with
    // hovered_ keeps it from hearing an entry that no longer holds.
    if (control && hovered_.get() == control) {
        control->hover_changed(true);
        control->mouse_entered.emit();
        start_tooltip_timer();
    }
}

void Gui::start_tooltip_timer() {
    // Read again, since a mouse_entered handler may have changed the hover.
    Control* control = hovered_.get();
    // A control without a tip of its own shows the tip of the Pass ancestors the pointer also rests on.
    while (control && control->get_tooltip_text().empty() && control->get_mouse_filter() == MouseFilter::Pass) {
        control = control->get_parent_control();
    }
    if (!control || control->get_tooltip_text().empty()) return;
    // The owner can be an ancestor of the hovered control, so the two are tracked apart.
    tooltip_owner_ = NodeRef<Control>(control);
    tooltip_timer_ = hovered_.get()->create_tween();
    tooltip_timer_->tween_interval(TOOLTIP_DELAY);
    // Runs once the delay is over, unless hide_tooltip kills the tween first.
    tooltip_timer_->tween_callback([this] { show_tooltip(); });
}

bool Gui::is_tooltip_visible() const {
    const PanelContainer* panel = tooltip_panel_.get();
    return panel && panel->is_visible() && tooltip_layer_.get();
}

void Gui::show_tooltip() {
    Control* owner = tooltip_owner_.get();
    Viewport* root = tree_.get_root();
    // The owner may have been hidden or freed during the delay.
    if (!owner || !root || !is_usable(owner)) return;
    // Built on first use and then reused. If the layer has been freed, its ref is null and the
    // whole set is built again.
    if (!tooltip_layer_.get()) {
        auto layer = std::make_unique<CanvasLayer>("GuiTooltipLayer");
        layer->set_layer(TOOLTIP_LAYER);
        auto panel = std::make_unique<PanelContainer>("Tooltip");
        // The tip must not take the hover from its owner, which would hide the tip again.
        panel->set_mouse_filter(MouseFilter::Ignore);
        panel->add_theme_stylebox_override(ThemeStyle::Panel,
                                           theme_->get_stylebox(ThemeType::TooltipPanel, ThemeStyle::Panel));
        auto label = std::make_unique<Label>();
        label->add_theme_color_override(ThemeColor::FontColor,
                                        theme_->get_color(ThemeType::TooltipPanel, ThemeColor::FontColor));
        // Refs are taken before ownership moves into the parent, while the unique_ptr still holds
        // the node.
        tooltip_label_ = NodeRef<Label>(label.get());
        panel->add_child(std::move(label));
        tooltip_panel_ = NodeRef<PanelContainer>(panel.get());
        layer->add_child(std::move(panel));
        tooltip_layer_ = NodeRef<CanvasLayer>(root->add_child(std::move(layer)));
    }
    PanelContainer* panel = tooltip_panel_.get();
    Label* label = tooltip_label_.get();
    if (!panel || !label) return;
    tooltip_text_ = owner->get_tooltip_text();
    label->set_text(tooltip_text_);
    panel->show();
    // Has to come after the new text and before get_size, or the placement below would use the
    // size of the previous tip.
    panel->reset_size();
    const Vector2 size = panel->get_size();
    const Vector2 view = root->get_size();
    Vector2 at = last_mouse_position_ + Vector2{14.0, 18.0};
    // Kept inside the view: flipped to the pointer's other side when it would run off an edge.
    if (at.x + size.x > view.x) at.x = std::max(0.0, last_mouse_position_.x - size.x - 6.0);
    // With a view 600 high, the pointer at 590 and a tip 30 high, 590 + 18 + 30 passes the edge,
    // so the tip goes to 590 - 30 - 6 = 554. The lower bound of 0 keeps the start of a very tall
    // tip in view.
    if (at.y + size.y > view.y) at.y = std::max(0.0, last_mouse_position_.y - size.y - 6.0);
    panel->set_position(at);
}

void Gui::hide_tooltip() {
    if (tooltip_timer_) {
        // Killed as well as released, so that a pending callback cannot show the tip later.
        tooltip_timer_->kill();
        tooltip_timer_.reset();
    }
    tooltip_owner_.reset();
    tooltip_text_.clear();
    // The panel is only hidden, so the next tip can reuse it.
    if (PanelContainer* panel = tooltip_panel_.get()) panel->hide();
}

// ---- Focus, modals, popups ----------------------------------------------------------------------------

void Gui::set_focus(Control* control) {
    Control* old = focus_.get();
    if (old == control) return;
    focus_ = NodeRef<Control>(control);
    if (old) {
        old->focus_changed(false);
        old->focus_exited.emit();
    }
    // A focus_exited handler may have given the focus to another control, in which case this one
    // is told nothing.
    if (control && focus_.get() == control) {
        control->focus_changed(true);
        control->focus_entered.emit();
    }
}

Control* Gui::get_touch_capture(int finger) const {
    if (finger < 0 || finger >= MAX_FINGERS) return nullptr;
    return touch_capture_[static_cast<std::size_t>(finger)].get();
}

void Gui::push_modal(Control* control) {
    // Pushing a listed control again moves it to the newest place instead of listing it twice.
    remove_modal(control);
    modals_.emplace_back(control);
}

void Gui::remove_modal(Control* control) {
    std::erase_if(modals_, [&](const NodeRef<Control>& ref) { return !ref.get() || ref.get() == control; });
}

void Gui::push_popup(Control* control, std::function<void()> on_outside_press) {
    // A repeated push replaces the earlier callback and makes the popup the newest.
    remove_popup(control);
    popups_.push_back({NodeRef<Control>(control), std::move(on_outside_press)});
}

void Gui::remove_popup(Control* control) {
    std::erase_if(popups_, [&](const Popup& p) { return !p.control.get() || p.control.get() == control; });
}

// Works in two passes: matching slots are emptied and their controls collected, then each
// collected control is notified.
template <typename Pick>
void Gui::release_captures(Pick releases) {
    // Slots are cleared before anyone hears, so a capture_lost handler sees the GUI as it will stay; a
    // control holding the mouse and a finger hears once.
    std::array<NodeRef<Control>, MAX_FINGERS + 1> lost;
    std::size_t count = 0;
    auto take = [&](NodeRef<Control>& slot) {
        Control* held = slot.get();
        if (!held || !releases(held)) return;
        slot.reset();
        for (std::size_t k = 0; k < count; ++k) {
            if (lost[k].get() == held) return;
        }
        // The mouse and 16 fingers give 17 takes at most, which is the size of lost.
        lost[count++] = NodeRef<Control>(held);
    };
    const bool had_mouse = mouse_capture_.get() != nullptr;
    take(mouse_capture_);
    // The button is forgotten only if the mouse was really taken away; a holder that was not
    // picked still needs it to recognise its release.
    if (had_mouse && !mouse_capture_.get()) capture_button_ = MouseButton::None;
    for (auto& slot : touch_capture_) take(slot);
    for (std::size_t k = 0; k < count; ++k) {
        // Looked up again, since an earlier capture_lost handler may have freed this control.
        if (Control* held = lost[k].get()) held->capture_lost();
    }
}

void Gui::control_hidden_or_exiting(Control* control) {
    // Each check covers the whole subtree, because hiding or removing a control takes its
    // descendants along.
    if (is_inside(control, hovered_.get())) set_hovered(nullptr);
    if (is_inside(control, tooltip_owner_.get())) hide_tooltip();
    if (is_inside(control, focus_.get())) set_focus(nullptr);
    release_captures([control](const Control* held) { return is_inside(control, held); });
}

void Gui::app_paused() {
    hide_tooltip();
    // Hover and focus stay as they are; only the captures and the tooltip go.
    release_captures([](const Control*) { return true; });
}

} // namespace engine
