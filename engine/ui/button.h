#pragma once

// A clickable box with a text and an optional icon. It has five looks (normal, hover, pressed, focus,
// disabled), picked in that order of priority: disabled, pressed, hover, focus, normal. `pressed` fires when
// a press that began on the button is released over it, from a mouse, a finger or, while the button has
// focus, Enter or Space; a toggle button flips its state instead and reports it through `toggled`.

#include <string>
#include <string_view>

#include "engine/render/font.h"
#include "engine/render/texture.h"
#include "engine/ui/control.h"

namespace engine {

enum class ButtonDrawMode { Normal, Hover, Pressed, Focus, Disabled };
// What a text too wide for the content area does: the button grows to hold it, or, in a box whose size the
// layout fixes, the text is drawn at the largest size up to the theme's at which it fits beside the icon.
enum class ButtonTextFit { Grow, ShrinkToWidth };

class Button : public Control {
public:
    explicit Button(std::string text = {});

    void set_text(std::string_view text);
    const std::string& get_text() const { return text_; }
    void set_icon(TextureRef icon);
    const TextureRef& get_icon() const { return icon_; }
    // The icon scales to the content height (keeping its aspect), capped by the icon_max_width constant.
    void set_expand_icon(bool expand);
    bool is_expand_icon() const { return expand_icon_; }
    void set_text_alignment(HorizontalAlignment alignment);
    HorizontalAlignment get_text_alignment() const { return text_alignment_; }
    // A flat button draws no style box in any state, whatever is set.
    void set_flat(bool flat);
    bool is_flat() const { return flat_; }
    void set_disabled(bool disabled);
    bool is_disabled() const { return disabled_; }
    void set_clip_text(bool clip);
    bool is_clipping_text() const { return clip_text_; }
    void set_text_fit(ButtonTextFit fit);
    ButtonTextFit get_text_fit() const { return text_fit_; }
    // The size the text is drawn at in the button's current rect: the theme's, or smaller when shrunk to fit.
    int get_drawn_font_size() const;

    void set_toggle_mode(bool toggle) { toggle_mode_ = toggle; }
    bool is_toggle_mode() const { return toggle_mode_; }
    // Sets the toggle state and emits `toggled` when it changes.
    void set_pressed(bool pressed);
    // Sets the toggle state without any signal.
    void set_pressed_no_signal(bool pressed);
    bool is_pressed() const { return toggled_on_; }

    bool is_hovered() const { return hovered_; }
    // True while a press on the button is held and the pointer is over it.
    bool is_pressing() const { return press_attempt_ && pressing_inside_; }
    ButtonDrawMode get_draw_mode() const;

    // Fires `pressed` from code, as a click would (a price badge fires its row).
    void emit_pressed() { pressed.emit(); }

    Signal<> pressed;
    Signal<> button_down;
    Signal<> button_up;
    Signal<bool> toggled;

    ThemeType get_theme_type() const override { return ThemeType::Button; }

protected:
    Vector2 get_minimum_size() override;
    void gui_input(const InputEvent& event) override;
    void draw(Canvas& canvas) override;
    void hover_changed(bool hovered) override;
    void focus_changed(bool focused) override;
    void capture_lost() override;

    // The style box of the current look (null when flat or unset).
    StyleBox* current_style() const;
    Color current_font_color() const;
    // Where the text and icon go: the current look's content rect.
    Rect2 content_rect() const;
    // The icon's drawn size inside a content area of the given height.
    Vector2 icon_size(double content_height) const;
    void draw_icon_and_text(Canvas& canvas, const Rect2& content, double text_offset);
    // The font size at which the text fits `available` pixels beside an icon `icon_width` wide.
    int fitted_font_size(double available, double icon_width) const;

private:
    void begin_press();
    void end_press(bool inside);

    std::string text_;
    TextureRef icon_;
    HorizontalAlignment text_alignment_ = HorizontalAlignment::Center;
    bool expand_icon_ = false;
    bool flat_ = false;
    bool disabled_ = false;
    bool clip_text_ = false;
    ButtonTextFit text_fit_ = ButtonTextFit::Grow;
    bool toggle_mode_ = false;
    bool toggled_on_ = false;

    bool hovered_ = false;
    bool press_attempt_ = false;
    bool pressing_inside_ = false;
    int finger_ = -1; // the finger holding the press, or -1 for the mouse
};

} // namespace engine
