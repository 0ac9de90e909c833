/*
 * Builds the dialog once from nested boxes and afterwards only shows and hides it. A change of
 * visibility runs refresh_modal(), which registers the dialog with the tree's Gui as modal or
 * takes it out again. Buttons and keys meet in accept() and cancel(), which hide first and emit
 * afterwards.
 */
#include "engine/ui/accept_dialog.h"

#include <cmath>

#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"

namespace engine {

namespace {

constexpr double TEXT_WIDTH = 320.0;
constexpr double BUTTON_WIDTH = 110.0;

} // namespace

AcceptDialog::AcceptDialog(std::string name) : PanelContainer(std::move(name)) {
    column_ = make_child<VBoxContainer>();
    column_->set_separation(12);
    title_ = column_->make_child<Label>();
    title_->set_horizontal_alignment(HorizontalAlignment::Center);
    title_->add_theme_font_size_override(20);
    title_->hide();
    text_ = column_->make_child<Label>();
    text_->set_autowrap(true);
    text_->set_custom_minimum_size({TEXT_WIDTH, 0.0});
    text_->set_horizontal_alignment(HorizontalAlignment::Center);
    buttons_ = column_->make_child<HBoxContainer>();
    buttons_->set_alignment(BoxAlignment::Center);
    buttons_->set_separation(16);
    ok_button_ = buttons_->make_child<Button>("确定");
    ok_button_->set_custom_minimum_size({BUTTON_WIDTH, 40.0});
    ok_button_->pressed.connect(lifetime(), [this] { accept(); });
    visibility_changed.connect(lifetime(), [this] { refresh_modal(); });
    // Starts hidden, so a dialog added to a scene waits for popup_centered() or show().
    hide();
}

void AcceptDialog::set_title(std::string_view title) {
    title_->set_text(title);
    // An empty title is hidden, so the column spends neither a row nor a gap on it.
    title_->set_visible(!title.empty());
}

const std::string& AcceptDialog::get_title() const { return title_->get_text(); }
void AcceptDialog::set_text(std::string_view text) { text_->set_text(text); }
const std::string& AcceptDialog::get_text() const { return text_->get_text(); }
void AcceptDialog::set_ok_button_text(std::string_view text) { ok_button_->set_text(text); }

void AcceptDialog::refresh_modal() {
    SceneTree* tree = get_tree();
    if (!tree) return;
    Gui& gui = Gui::of(*tree);
    if (is_visible_in_tree()) {
        gui.push_modal(this);
    } else {
        gui.remove_modal(this);
    }
}

void AcceptDialog::popup_centered(Vector2 minimum) {
    show();
    refresh_modal();
    set_custom_minimum_size(minimum);
    // Sized before it is placed, because the position below is worked out from the resulting size.
    reset_size();
    Vector2 area;
    if (Control* parent = get_parent_control()) {
        area = parent->get_size();
    } else if (SceneTree* tree = get_tree()) {
        area = tree->get_root()->get_size();
    }
    // A 401 x 201 dialog in a 1280 x 720 area lands at (439, 259): 439.5 and 259.5 are floored to
    // whole units.
    set_position(((area - get_size()) * 0.5).floor());
}

void AcceptDialog::accept() {
    // Hidden before the signal, so a handler that pops the dialog up again is not undone.
    hide();
    confirmed.emit();
}

void AcceptDialog::cancel() {
    hide();
    canceled.emit();
}

void AcceptDialog::gui_input(const InputEvent& event) {
    if (const auto* key = std::get_if<InputEventKey>(&event)) {
        // Releases and repeats are ignored, so it takes a fresh press to close the dialog.
        if (!key->pressed || key->echo) return;
        if (key->keycode == Key::Enter || key->keycode == Key::KpEnter) {
            accept_event();
            accept();
        } else if (key->keycode == Key::Escape) {
            accept_event();
            cancel();
        }
    }
}

ConfirmationDialog::ConfirmationDialog(std::string name) : AcceptDialog(std::move(name)) {
    cancel_button_ = get_button_row()->make_child<Button>("取消");
    cancel_button_->set_custom_minimum_size({BUTTON_WIDTH, 40.0});
    // cancel() is virtual, so an override serves this button and Escape alike.
    cancel_button_->pressed.connect(lifetime(), [this] { cancel(); });
}

void ConfirmationDialog::set_cancel_button_text(std::string_view text) { cancel_button_->set_text(text); }

} // namespace engine
