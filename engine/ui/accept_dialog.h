#pragma once

// A modal message box: a title, a wrapped text and an OK button, centred in the view. While it shows,
// pointer events outside it are consumed and keys go to it: Enter accepts, Escape cancels. Hiding it from
// code fires neither signal.

#include <string>
#include <string_view>

#include "engine/ui/panel_container.h"

namespace engine {

class Button;
class HBoxContainer;
class Label;
class VBoxContainer;

class AcceptDialog : public PanelContainer {
public:
    explicit AcceptDialog(std::string name = {});

    void set_title(std::string_view title);
    const std::string& get_title() const;
    Label* get_title_label() const { return title_; }
    void set_text(std::string_view text);
    const std::string& get_text() const;
    void set_ok_button_text(std::string_view text);
    Button* get_ok_button() const { return ok_button_; }
    Label* get_label() const { return text_; }

    // Shows the dialog at its minimum size (at least `minimum`), centred in its parent or the view.
    void popup_centered(Vector2 minimum = {});

    Signal<> confirmed;
    Signal<> canceled;

    ThemeType get_theme_type() const override { return ThemeType::AcceptDialog; }

protected:
    void gui_input(const InputEvent& event) override;
    virtual void cancel();
    void accept();
    HBoxContainer* get_button_row() const { return buttons_; }

private:
    void refresh_modal();

    VBoxContainer* column_ = nullptr;
    Label* title_ = nullptr;
    Label* text_ = nullptr;
    HBoxContainer* buttons_ = nullptr;
    Button* ok_button_ = nullptr;
};

// An accept dialog with a Cancel button beside OK.
class ConfirmationDialog : public AcceptDialog {
public:
    explicit ConfirmationDialog(std::string name = {});

    void set_cancel_button_text(std::string_view text);
    Button* get_cancel_button() const { return cancel_button_; }

private:
    Button* cancel_button_ = nullptr;
};

} // namespace engine
