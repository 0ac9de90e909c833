/*
 * Turns the play-time service's records into a corner toast or a queue of blocking alerts, and
 * ends the run through the same dialog. That one dialog serves both alerts and the exit: exiting_
 * decides whether a dismissal opens the next alert or retries the save and asks to quit. The
 * button, closing and the timeout all arrive at _on_dialog_dismissed. The per-frame process runs
 * both timers, the toast's against a clock deadline and the dialog's by summing frame time.
 */
#include "game/platform/tap_tap_pc_notices.h"

#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/accept_dialog.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/style_box_flat.h"
#include "game/hud/river_ui_style.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr engine::Vector2 TOAST_POSITION{24, 24};
constexpr engine::Vector2 TOAST_MINIMUM_SIZE{500, 60};
constexpr engine::Vector2 DIALOG_SIZE{560, 220};
constexpr engine::Color TOAST_TEXT = engine::Color::from_rgba8(0xff, 0xf3, 0xdc);

struct Entity {
    std::string_view encoded;
    std::string_view decoded;
};
// In the order they are decoded: "&amp;" goes last, so "&amp;lt;" comes out as "&lt;" and nothing is
// decoded twice.
constexpr std::array<Entity, 6> ENTITIES = {{
        {"&nbsp;", " "},
        {"&lt;", "<"},
        {"&gt;", ">"},
        {"&quot;", "\""},
        {"&#39;", "'"},
        {"&amp;", "&"},
}};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The length of a line-break tag starting at `at` ("<br>", "<BR/>", "< br />"), or 0 when there is none.
std::size_t line_break_tag_length(std::string_view text, std::size_t at) {
    if (text[at] != '<') return 0;
    std::size_t i = at + 1;
    while (i < text.size() && is_blank(text[i])) ++i;
    // The length test comes first, so a text ending in "<b" is turned down before two characters
    // are compared.
    if (i + 2 > text.size() || !engine::equals_ignore_case(text.substr(i, 2), "br")) return 0;
    i += 2;
    while (i < text.size() && is_blank(text[i])) ++i;
    if (i < text.size() && text[i] == '/') ++i;
    while (i < text.size() && is_blank(text[i])) ++i;
    // After "br" only blanks and one slash may come before the '>'. A break tag with attributes
    // therefore gives 0 and is later dropped like other tags, without a line break.
    if (i >= text.size() || text[i] != '>') return 0;
    // With "< br />" at position 0 the '>' sits at index 6, so the length is 7 and the caller
    // resumes just past the tag.
    return i + 1 - at;
}

} // namespace

TapTapPCNotices::TapTapPCNotices() : CanvasLayer("TapTapPCNotices") {
    set_layer(LAYER);
    // The notices must still count down and answer while the game beneath them is paused.
    set_process_mode(engine::ProcessMode::Always);

    toast_ = make_child<engine::PanelContainer>();
    toast_->set_name("Toast");
    toast_->set_position(TOAST_POSITION);
    toast_->set_custom_minimum_size(TOAST_MINIMUM_SIZE);
    toast_->set_mouse_filter(engine::MouseFilter::Ignore);
    toast_->add_theme_stylebox_override(engine::ThemeStyle::Panel, RiverUIStyle::panel_style("toast"));
    toast_label_ = toast_->make_child<engine::Label>();
    toast_label_->set_autowrap(true);
    toast_label_->set_custom_minimum_size({TOAST_MINIMUM_SIZE.x, 0});
    toast_label_->add_theme_font_size_override(22);
    toast_label_->add_theme_color_override(engine::ThemeColor::FontColor, TOAST_TEXT);
    toast_label_->set_mouse_filter(engine::MouseFilter::Ignore);
    toast_->hide();

    dialog_ = make_child<engine::AcceptDialog>("NoticeDialog");
    dialog_->set_ok_button_text(DISMISS_BUTTON_TEXT);
    dialog_->set_custom_minimum_size({520, 180});
    dialog_->add_theme_stylebox_override(engine::ThemeStyle::Panel, RiverUIStyle::menu_panel_style());
    dialog_->get_title_label()->add_theme_color_override(engine::ThemeColor::FontColor, RiverUIStyle::TEXT_DARK);
    dialog_->get_title_label()->add_theme_font_size_override(24);
    dialog_->get_label()->add_theme_color_override(engine::ThemeColor::FontColor, RiverUIStyle::TEXT_DARK);
    dialog_->get_label()->add_theme_font_size_override(20);
    dialog_->get_label()->set_custom_minimum_size({480, 0});
    // A short text sits in the middle of the box and the button at its foot, whatever the text's length.
    dialog_->get_label()->set_v_size_flags(engine::SIZE_EXPAND_FILL);
    dialog_->get_label()->set_vertical_alignment(engine::VerticalAlignment::Center);
    RiverUIStyle::apply_button(*dialog_->get_ok_button());
    dialog_->get_ok_button()->set_custom_minimum_size({160, 48});
    // The button and closing the dialog are the same answer.
    dialog_->confirmed.connect(lifetime(), [this] { _on_dialog_dismissed(); });
    dialog_->canceled.connect(lifetime(), [this] { _on_dialog_dismissed(); });
}

TapTapPCNotices::~TapTapPCNotices() = default;

// -- Notices ---------------------------------------------------------------------------------------

void TapTapPCNotices::present(const AntiAddictionActionRecord& action) {
    if (exiting_) return;
    if (action.action == AntiAddictionActionRecord::ACTION_TOAST) {
        _show_toast(action);
    } else if (action.action == AntiAddictionActionRecord::ACTION_ALERT) {
        // Every alert goes through the queue, even when nothing is open; _show_next then takes it
        // out at once or leaves it waiting behind the open dialog.
        alerts_.push_back(action);
        _show_next();
    }
}

void TapTapPCNotices::_show_toast(const AntiAddictionActionRecord& action) {
    std::string content = _plain_text(action.title.value_or(""));
    content += '\n';
    content += _plain_text(action.description.value_or(""));
    const std::int64_t now = _now_msec();
    // The service repeats itself; a toast already seen lately is not worth covering the corner again.
    if (content == last_toast_text_ && now - last_toast_msec_ < TOAST_REPEAT_WINDOW_MSEC) return;
    last_toast_text_ = content;
    last_toast_msec_ = now;
    const double asked = action.duration.value_or(DEFAULT_TOAST_SECONDS);
    // A request for 0.2 seconds becomes 1 and one for 20 becomes 8, while zero, negative, infinite
    // and NaN values get the default 3. The finite check also keeps NaN out of the clamp and the
    // integer conversion below.
    const double seconds = std::isfinite(asked) && asked > 0.0
                                   ? std::clamp(asked, SHORTEST_TOAST_SECONDS, LONGEST_TOAST_SECONDS)
                                   : DEFAULT_TOAST_SECONDS;
    toast_label_->set_text(content);
    toast_deadline_msec_ = now + static_cast<std::int64_t>(seconds * 1000.0);
    toast_remaining_ = seconds;
    toast_->show();
    toast_->reset_size();
    toast_->set_position(TOAST_POSITION);
}

void TapTapPCNotices::_show_next() {
    // Runs both when an alert arrives and after one is dismissed, so the visibility test is what
    // keeps a new arrival from replacing the alert being read.
    if (dialog_->is_visible() || alerts_.empty() || exiting_) return;
    const AntiAddictionActionRecord alert = std::move(alerts_.front());
    alerts_.pop_front();
    // Only a missing title gets the standard one; a title that is present but empty stays empty.
    const std::string title = alert.title ? _plain_text(*alert.title) : std::string(ALERT_TITLE);
    dialog_->get_ok_button()->set_text(DISMISS_BUTTON_TEXT);
    const double duration = alert.duration.value_or(0.0);
    // Zero means no timeout: process counts down only from a positive value, so an alert with a
    // missing, non-finite or negative duration waits for the player.
    _open_dialog(title, _plain_text(alert.description.value_or("")), std::isfinite(duration) ? duration : 0.0);
}

void TapTapPCNotices::present_exit(std::string_view message, std::function<bool()> retry_save) {
    // Nothing sets this back, so from here on present and _show_next do nothing and every
    // dismissal leads towards quitting.
    exiting_ = true;
    // Kept until the exit dialog is first dismissed, so whatever the function captures must live
    // at least that long. An empty function means there is no save to retry.
    retry_save_ = std::move(retry_save);
    toast_->hide();
    alerts_.clear();
    // Hidden from code, an open alert closes without counting as dismissed.
    dialog_->hide();
    exit_text_ = message.empty() ? std::string(EXIT_DEFAULT_TEXT) : _plain_text(message);
    dialog_->get_ok_button()->set_text(EXIT_BUTTON_TEXT);
    _open_dialog(EXIT_TITLE, exit_text_, EXIT_DIALOG_SECONDS);
}

void TapTapPCNotices::_open_dialog(std::string_view title, std::string_view text, double duration) {
    dialog_->set_title(title);
    dialog_->set_text(text);
    dialog_remaining_ = duration;
    // Set before the signal goes out, so a listener that asks is_blocking gets the same answer as
    // the signal carries.
    is_blocking_ = true;
    blocking_changed.emit(true);
    dialog_->popup_centered(DIALOG_SIZE);
    dialog_->get_ok_button()->grab_focus();
}

void TapTapPCNotices::_on_dialog_dismissed() {
    // The timeout arrives here with the dialog still open, and _show_next refuses to open an alert
    // while it is visible, so hiding has to come first.
    dialog_->hide();
    if (exiting_) {
        if (retry_save_) {
            // One more try before the run ends; a second failure is shown rather than swallowed, and the
            // next dismissal quits all the same.
            const std::function<bool()> retry = std::exchange(retry_save_, {});
            // The exchange above has already emptied retry_save_, so the save is retried at most
            // once. On failure the dialog reopens with a fresh 5 seconds; on success control falls
            // through to the quit request.
            if (!retry()) {
                exit_text_ += '\n';
                exit_text_ += SAVE_FAILED_TEXT;
                _open_dialog(EXIT_TITLE, exit_text_, EXIT_DIALOG_SECONDS);
                return;
            }
        }
        // is_blocking_ stays true and no false is emitted, so play is not released between the
        // dismissal and the quit.
        quit_requested.emit();
        return;
    }
    // Released before the next alert opens, so two queued alerts give listeners true, false, true,
    // false rather than one unbroken block.
    is_blocking_ = false;
    blocking_changed.emit(false);
    _show_next();
}

// -- Per frame -------------------------------------------------------------------------------------

void TapTapPCNotices::process(double delta) {
    if (toast_->is_visible()) {
        const std::int64_t now = _now_msec();
        // Worked out from the deadline rather than from delta, so uneven frames add no drift; the
        // floor keeps the reported time from going below zero.
        toast_remaining_ = std::max(0.0, static_cast<double>(toast_deadline_msec_ - now) / 1000.0);
        if (now >= toast_deadline_msec_) toast_->hide();
    }
    if (dialog_->is_visible() && dialog_remaining_ > 0.0) {
        dialog_remaining_ -= delta;
        // Running out counts as a dismissal, so an alert makes way for the next one and the exit
        // dialog goes on to its retry or quit without any input.
        if (dialog_remaining_ <= 0.0) _on_dialog_dismissed();
    }
}

// Toast deadlines and the repeat window both compare values from here, so the source has to be
// monotonic: a change to the wall clock must not stretch or cut a toast.
std::int64_t TapTapPCNotices::_now_msec() const {
    const engine::SceneTree* tree = get_tree();
    const engine::Clock* clock = tree != nullptr ? tree->get_services().clock : nullptr;
    return clock != nullptr ? clock->monotonic_msec() : system_clock_.monotonic_msec();
}

// -- Plain text ------------------------------------------------------------------------------------

std::string TapTapPCNotices::_plain_text(std::string_view value) {
    // Line breaks first, so the tag removal below does not swallow them.
    std::string broken;
    broken.reserve(value.size());
    for (std::size_t i = 0; i < value.size();) {
        if (const std::size_t length = line_break_tag_length(value, i)) {
            broken += '\n';
            i += length;
        } else {
            broken += value[i++];
        }
    }
    // Every other tag goes; a '<' that no '>' closes is not a tag and stays.
    std::string untagged;
    untagged.reserve(broken.size());
    for (std::size_t i = 0; i < broken.size();) {
        if (broken[i] == '<') {
            // A tag runs to the next '>', whatever lies between. "<b>Hi</b> 2 < 3" becomes "Hi 2 <
            // 3", as nothing closes the last '<'.
            const std::size_t close = broken.find('>', i + 1);
            if (close != std::string::npos) {
                i = close + 1;
                continue;
            }
        }
        untagged += broken[i++];
    }
    std::string text = std::move(untagged);
    // Decoding waits until the tags are gone, so an encoded "&lt;b&gt;" reaches the player as the
    // literal text "<b>" instead of being removed as a tag.
    for (const Entity& entity : ENTITIES) text = engine::replace(text, entity.encoded, entity.decoded);
    return text;
}
