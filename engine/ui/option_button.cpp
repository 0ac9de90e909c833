/*
 * A button that opens a list of items on a layer of its own and reports the row picked. The button
 * holds the items and the selection, and the list reads them, and the font, back through owner_. A
 * press runs show_popup, which places the list and registers it with the Gui; releasing over a row
 * runs choose, which selects, closes and then emits. Closing goes through hide_popup, whether it
 * comes from a choice, the Gui, a lost visibility or leaving the tree.
 */
#include "engine/ui/option_button.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/viewport.h"
#include "engine/ui/gui.h"

namespace engine {

namespace {

// The getters return references, so a bad index needs a string that outlives the call.
const std::string NO_TEXT;
constexpr double ROW_PADDING = 10.0;

} // namespace

OptionButton::OptionButton(std::string name) {
    if (!name.empty()) set_name(std::move(name));
    auto layer = std::make_unique<CanvasLayer>("Popup");
    layer->set_layer(POPUP_LAYER);
    auto popup = std::make_unique<PopupList>(*this);
    popup->hide();
    // Ownership moves into the layer, and the layer's into the button; popup_ and layer_ are kept
    // for access only.
    popup_ = layer->add_child(std::move(popup));
    layer_ = add_child(std::move(layer));
    pressed.connect(lifetime(), [this] { show_popup(); });
}

void OptionButton::add_item(std::string_view text, int id) {
    // A negative id is replaced by the item's index: the third item added with -1 gets id 2.
    items_.push_back({std::string(text), id < 0 ? static_cast<int>(items_.size()) : id, {}});
    // With nothing selected, adding an item selects the first one, not the new one, and emits no
    // item_selected.
    if (selected_ < 0) select(0);
    popup_->update_minimum_size();
}

void OptionButton::clear() {
    items_.clear();
    selected_ = -1;
    set_text("");
    popup_->update_minimum_size();
}

const std::string& OptionButton::get_item_text(int index) const {
    if (index < 0 || index >= get_item_count()) return NO_TEXT;
    return items_[static_cast<std::size_t>(index)].text;
}

int OptionButton::get_item_id(int index) const {
    if (index < 0 || index >= get_item_count()) return -1;
    return items_[static_cast<std::size_t>(index)].id;
}

void OptionButton::set_item_metadata(int index, std::string metadata) {
    if (index < 0 || index >= get_item_count()) return;
    items_[static_cast<std::size_t>(index)].metadata = std::move(metadata);
}

const std::string& OptionButton::get_item_metadata(int index) const {
    if (index < 0 || index >= get_item_count()) return NO_TEXT;
    return items_[static_cast<std::size_t>(index)].metadata;
}

void OptionButton::select(int index) {
    // An index out of range clears the selection instead of being ignored, and the caption then
    // comes from NO_TEXT.
    if (index < 0 || index >= get_item_count()) index = -1;
    selected_ = index;
    set_text(get_item_text(index));
    popup_->queue_redraw();
}

void OptionButton::choose(int index) {
    select(index);
    hide_popup();
    // Emitted last, so a handler finds the new selection in place and the list already closed.
    // Calling select directly emits nothing.
    if (selected_ >= 0) item_selected.emit(selected_);
}

bool OptionButton::is_popup_visible() const { return popup_->is_visible(); }

void OptionButton::show_popup() {
    if (items_.empty() || !is_inside_tree()) return;
    const Rect2 anchor = get_screen_rect();
    popup_->show();
    const Vector2 minimum = popup_->get_combined_minimum_size();
    // At least as wide as the button, and wider when the longest item needs it.
    const Vector2 size{std::max(anchor.size.x, minimum.x), minimum.y};
    const Vector2 view = get_tree()->get_root()->get_size();
    // Example: a button at y 500, 30 high, puts the list at 532. If the list is 120 high and the
    // view 600, it would end at 652, so it moves up to 500 - 120 - 2 = 378.
    Vector2 at{anchor.position.x, anchor.end().y + 2.0};
    // Opens upwards when the list would run off the bottom of the view.
    if (at.y + size.y > view.y) at.y = std::max(0.0, anchor.position.y - size.y - 2.0);
    // The inner max keeps the upper bound from dropping below 0, which std::clamp does not allow.
    // A list wider than the view starts at x 0.
    at.x = std::clamp(at.x, 0.0, std::max(0.0, view.x - size.x));
    popup_->set_position(at);
    popup_->set_size(size);
    popup_->queue_redraw();
    // The callback is handed to the Gui and may run later, so it looks the button up again and
    // does nothing when the button is gone.
    NodeRef<OptionButton> self(this);
    Gui::of(*get_tree()).push_popup(popup_, [self] {
        if (OptionButton* button = self.get()) button->hide_popup();
    });
}

void OptionButton::hide_popup() {
    // Several routes may close the same list, one after another; this check makes the later calls
    // do nothing. The list is hidden before the Gui is told, so a call coming back from there
    // would stop here too.
    if (!popup_->is_visible()) return;
    popup_->hide();
    if (Gui* gui = get_gui()) gui->remove_popup(popup_);
}

// The list lives on a layer of its own, which the button's visibility does not reach: it is closed here
// when the button goes (a settings dialog shut while the list was open).
void OptionButton::notification(Notification what) {
    Button::notification(what);
    if (what == Notification::VisibilityChanged && !is_visible_in_tree()) hide_popup();
}

void OptionButton::exit_tree_internal() {
    // Done before the base class handles the exit, so the list is taken off the Gui first.
    hide_popup();
    Button::exit_tree_internal();
}

// ---- PopupList ----------------------------------------------------------------------------------------

PopupList::PopupList(OptionButton& owner) : Control("PopupList"), owner_(owner) {}

double PopupList::get_row_height() const {
    const Font* font = owner_.get_theme_font();
    const double text = font ? font->get_height(owner_.get_theme_font_size()) : 16.0;
    // Text height plus padding, rounded up: a font 19.5 high gives rows of 30. Measuring, hit
    // testing and drawing all use this height, so they agree on where a row lies.
    return std::ceil(text + ROW_PADDING);
}

int PopupList::row_at(Vector2 local) const {
    double top = 0.0;
    // Rows begin below the panel's top margin, as they do in draw; if the two differed, a click
    // would pick a neighbouring row.
    if (StyleBox* panel = get_theme_stylebox(ThemeStyle::Panel)) top = panel->get_margin(Side::Top);
    if (local.x < 0.0 || local.x >= layout_size().x) return -1;
    // With a top of 4 and rows of 30, y 70 gives floor(66 / 30) = row 2. A point above the top
    // gives a negative row, which the test on local.y turns into -1.
    const int row = static_cast<int>(std::floor((local.y - top) / get_row_height()));
    return (local.y >= top && row < owner_.get_item_count()) ? row : -1;
}

Vector2 PopupList::get_minimum_size() {
    const Font* font = owner_.get_theme_font();
    const int size = owner_.get_theme_font_size();
    double width = 0.0;
    for (int i = 0; i < owner_.get_item_count(); ++i) {
        if (font) width = std::max(width, font->get_string_width(owner_.get_item_text(i), size));
    }
    Vector2 margins;
    if (StyleBox* panel = get_theme_stylebox(ThemeStyle::Panel)) margins = panel->get_minimum_size();
    // The padding counts twice, left and right of the text: a widest item of 81.3 gives 82 + 20 =
    // 102 before the panel's margins.
    return {std::ceil(width) + 2.0 * ROW_PADDING + margins.x, get_row_height() * owner_.get_item_count() + margins.y};
}

void PopupList::gui_input(const InputEvent& event) {
    if (const auto* motion = std::get_if<InputEventMouseMotion>(&event)) {
        const int row = row_at(get_local_point(motion->position));
        if (row != hovered_row_) {
            hovered_row_ = row;
            queue_redraw();
        }
        accept_event();
    } else if (const auto* mb = std::get_if<InputEventMouseButton>(&event)) {
        accept_event();
        // A row is chosen on release. The press is accepted too but does nothing else.
        if (mb->button != MouseButton::Left || mb->pressed) return;
        const int row = row_at(get_local_point(mb->position));
        if (row >= 0) owner_.choose(row);
    } else if (const auto* touch = std::get_if<InputEventScreenTouch>(&event)) {
        accept_event();
        if (touch->pressed) return;
        const int row = row_at(get_local_point(touch->position));
        // A canceled touch or one lifted outside the rows chooses nothing and leaves the list
        // open.
        if (row >= 0 && !touch->canceled) owner_.choose(row);
    }
}

void PopupList::hover_changed(bool hovered) {
    if (!hovered) hovered_row_ = -1;
    queue_redraw();
}

void PopupList::draw(Canvas& canvas) {
    const Vector2 size = layout_size();
    Rect2 inner{{}, size};
    if (StyleBox* panel = get_theme_stylebox(ThemeStyle::Panel)) {
        canvas.draw_style_box(*panel, inner);
        inner = panel->get_content_rect(inner);
    }
    const Font* font = owner_.get_theme_font();
    const int font_size = owner_.get_theme_font_size();
    const double row_height = get_row_height();
    for (int i = 0; i < owner_.get_item_count(); ++i) {
        const Rect2 row{inner.position.x, inner.position.y + i * row_height, inner.size.x, row_height};
        if (i == hovered_row_) {
            if (StyleBox* hover = get_theme_stylebox(ThemeStyle::Hover)) canvas.draw_style_box(*hover, row);
        }
        // Without a font the panel and the hover background are still painted, only the texts are
        // left out.
        if (!font) continue;
        // The list's own colours, when it has them, win over the button's: the two may sit on different
        // backgrounds.
        const ThemeColor role = i == owner_.get_selected() ? ThemeColor::FontPressedColor : ThemeColor::FontColor;
        const Color color = has_theme_color_override(role) ? get_theme_color(role) : owner_.get_theme_color(role);
        // Centres the font's height in the row, then goes down by the ascent: a row at 30 that is
        // 30 high, with font height 20 and ascent 15, has its baseline at 30 + 5 + 15 = 50.
        const double baseline = std::round(row.position.y + (row_height - font->get_height(font_size)) * 0.5 +
                                           font->get_ascent(font_size));
        canvas.draw_string(*font, {row.position.x + ROW_PADDING, baseline}, owner_.get_item_text(i),
                           HorizontalAlignment::Left, -1.0, font_size, color);
    }
}

} // namespace engine
