// The gameplay scene's rewarded ads: the flow ad button and the facility panel's "max" button, the consent
// dialog between the player's tap and the plug-in, the per-frame reading of the plug-in's events while play
// stands still, and the "max" reward itself. The rules of one request live in RewardedAdSession; this file
// only carries them to the screen and the model.

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "engine/core/clock.h"
#include "engine/core/os_info.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "game/hud/player_guidance.h"
#include "game/hud/river_ui_style.h"
#include "game/platform/ad_consent_dialog.h"
#include "game/platform/bridges/tap_ad_bridge.h"
#include "game/scene/river_game.h"
#include "game/shell/game_audio.h"

namespace {

constexpr std::string_view FLOW_BUTTON_TEXT = "观看广告 · 鱼流翻倍";
constexpr std::string_view FLOW_BOOSTED_TEXT = "本流域鱼流翻倍";
constexpr std::string_view FLOW_RETRY_TEXT = "广告暂不可用 · 点击重试";
constexpr std::string_view AD_LOADING_TEXT = "广告加载中…";
constexpr std::string_view AD_SHOWING_TEXT = "广告播放中…";
constexpr std::string_view AD_CONSENT_TEXT = "请确认是否观看广告";
constexpr std::string_view AD_REWARDED_TEXT = "奖励已到账";
constexpr std::string_view PANEL_MAX_TEXT = "观看广告一键满级";
constexpr std::string_view PANEL_DONE_TEXT = "本面板已满级";
constexpr std::string_view PANEL_BUSY_TEXT = "广告进行中…";

constexpr std::string_view MAX_BENEFIT = "本面板内全部升级项升至满级，不消耗金币。";
constexpr std::string_view FLOW_BENEFIT = "当前流域鱼流增加100%，永久保留至新游戏；金币单价不增加。";

constexpr std::string_view MAX_GRANTED_STATUS = "本面板升级已完成。";
constexpr std::string_view FLOW_GRANTED_STATUS = "本流域鱼流翻倍，离开或重启后仍有效。";
constexpr std::string_view NOT_GRANTED_STATUS = "广告未完成或暂时不可用，未领取加成。";
constexpr std::string_view PLUGIN_MISMATCH_STATUS = "广告组件不匹配，请安装完整更新包后重试。";

constexpr std::array<std::string_view, 4> HAND_NET_KEYS = {"hand", "hand_size", "auto_hand", "lure"};
constexpr std::array<std::string_view, 4> BASKET_KEYS = {"add_net", "net", "maintenance", "bait"};
constexpr std::array<std::string_view, 3> NET_KEYS = {"add_net", "net", "maintenance"};
constexpr std::array<std::string_view, 4> ICE_HOLE_KEYS = {"ice_hole", "ice_bait", "ice_net", "ice_auto"};
constexpr std::array<std::string_view, 5> WATERWHEEL_KEYS = {"rod", "rod_count", "rod_speed", "rod_quality",
                                                             "transport"};
constexpr std::array<std::string_view, 4> ROD_KEYS = {"rod", "rod_count", "rod_speed", "rod_quality"};

// The spots the "max" reward tries for a new net or ice hole: along the river from 3 % to 94 %, and across
// it at these offsets, centre first.
constexpr int AD_PLACEMENT_FIRST_PERCENT = 3;
constexpr int AD_PLACEMENT_LAST_PERCENT = 94;
constexpr std::array<double, 5> AD_PLACEMENT_OFFSETS = {0.0, -60.0, 60.0, -110.0, 110.0};
constexpr double AD_NET_SPACING = 100.0;

// A poll after a long gap (the app in the background, play locked by the gate) counts as one long frame.
constexpr double LONGEST_AD_POLL_INTERVAL = 0.25;

bool visible_control(const engine::Control* control) { return control && control->is_visible(); }

} // namespace

// -- Buttons ---------------------------------------------------------------------------------------

bool RiverGame::_edition_offers_rewarded_ads() const {
    const engine::OsInfo& os = get_tree()->get_services().os;
    return !os.is_desktop() || os.features().android;
}

void RiverGame::_create_rewarded_ads() {
    if (!_edition_offers_rewarded_ads()) rewarded_ad_bridge.reset();
    if (!rewarded_ad_bridge) {
        // The panel's button would promise an advert that can never come.
        if (panel_max_ad_button) panel_max_ad_button->hide();
        return;
    }

    auto button = std::make_unique<engine::Button>(std::string(FLOW_BUTTON_TEXT));
    button->set_name("RewardedAdButton");
    RiverUIStyle::apply_button(*button);
    button->set_anchor(engine::Side::Left, 0.38);
    button->set_anchor(engine::Side::Right, 0.38);
    button->set_anchor(engine::Side::Top, 1.0);
    button->set_anchor(engine::Side::Bottom, 1.0);
    button->set_offset(engine::Side::Left, -150.0);
    button->set_offset(engine::Side::Right, 150.0);
    button->set_offset(engine::Side::Top, -82.0);
    button->set_offset(engine::Side::Bottom, -20.0);
    button->add_theme_font_size_override(17);
    button->add_theme_color_override(engine::ThemeColor::FontDisabledColor, RiverUIStyle::TEXT_DARK);
    button->set_icon(get_tree()->get_texture_cache().get(AD_VIDEO_ICON_PATH));
    button->pressed.connect(lifetime(), [this] { _request_rewarded_ad(); });
    rewarded_ad_button = hud_canvas->add_child(std::move(button));

    auto shield_layer = std::make_unique<engine::CanvasLayer>("RewardedAdShield");
    shield_layer->set_layer(REWARDED_AD_SHIELD_LAYER);
    auto* shield = shield_layer->make_child<engine::Control>("Cover");
    shield->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    shield->set_mouse_filter(engine::MouseFilter::Stop);
    shield_layer->hide();
    rewarded_ad_shield = add_child(std::move(shield_layer));
    _refresh_rewarded_ad_buttons(false);
}

void RiverGame::_refresh_rewarded_ad_buttons(bool busy) {
    const RewardedAdSession& session = rewarded_ad_session;
    if (rewarded_ad_shield) rewarded_ad_shield->set_visible(busy);
    if (rewarded_ad_button) {
        bool shown = gameplay_active && !npc_arrival_active && _placement_kind().empty();
        for (const engine::Control* panel : {upgrade_panel, ecology_project_panel, fish_guide_panel, milestone_panel,
                                             watershed_panel, statistics_panel, journey_result}) {
            if (visible_control(panel)) shown = false;
        }
        rewarded_ad_button->set_visible(shown);
        const bool boosted = model.has_ad_flow_boost();
        std::string_view text = boosted ? FLOW_BOOSTED_TEXT : FLOW_BUTTON_TEXT;
        if (busy) {
            text = AD_LOADING_TEXT;
            if (session.status == RewardedAdSession::STATUS_SHOWING) text = AD_SHOWING_TEXT;
            if (session.status == RewardedAdSession::STATUS_CONSENT) text = AD_CONSENT_TEXT;
            if (session.reward_delivered) text = AD_REWARDED_TEXT;
        } else if (!boosted && RewardedAdSession::offers_retry(session.status)) {
            // A press asks again: the failure was the network's, not the player's.
            text = FLOW_RETRY_TEXT;
        }
        rewarded_ad_button->set_text(text);
        rewarded_ad_button->set_disabled(busy || boosted);
    }
    if (panel_max_ad_button) {
        panel_max_ad_button->set_visible(facility_focus != "inlet");
        const bool upgradeable = _panel_has_upgrades(facility_focus);
        panel_max_ad_button->set_disabled(busy || !upgradeable);
        std::string_view text = upgradeable ? PANEL_MAX_TEXT : PANEL_DONE_TEXT;
        if (busy) text = session.reward_delivered ? AD_REWARDED_TEXT : PANEL_BUSY_TEXT;
        panel_max_ad_button->set_text(text);
    }
}

void RiverGame::_hold_sound_for_ad(bool held) {
    engine::SceneTree* tree = get_tree();
    if (auto* audio = tree ? tree->get_app_node_as<GameAudio>(GameAudio::NODE_NAME) : nullptr) {
        audio->set_external_ui(held);
    }
}

// -- Requests --------------------------------------------------------------------------------------

void RiverGame::_request_panel_max_ad() {
    if (facility_focus == "inlet" || !visible_control(upgrade_panel)) return;
    if (!_panel_has_upgrades(facility_focus)) return;
    _request_rewarded_ad(RewardedAdSession::KIND_MAX);
}

void RiverGame::_request_rewarded_ad(std::string_view kind) {
    if (_access_denied() || !rewarded_ad_bridge) return;
    const std::string id = RewardedAdSession::make_request_id();
    // The panel is the one open now; closing it later must not change what the reward upgrades.
    auto grant = [this, focus = facility_focus] { return _grant_panel_max(focus); };
    // A second tap while a request runs keeps the first one.
    if (!rewarded_ad_session.begin(model, id, kind, grant)) return;

    _reset_pointer_gestures();
    // An ad may take the app away for a long while; what was earned so far is on disk first.
    _flush_pending_save();
    _hold_sound_for_ad(true);
    rewarded_ad_session.status = std::string(RewardedAdSession::STATUS_CONSENT);

    if (!ad_consent_dialog) {
        ad_consent_dialog = add_child(std::make_unique<AdConsentDialog>());
        ad_consent_dialog->decided.connect(lifetime(),
                                           [this](const std::string& decided_id, bool accepted, bool personalized) {
                                               _on_ad_consent_decided(decided_id, accepted, personalized);
                                           });
    }
    // The plug-in hears nothing of the request until the player has agreed.
    ad_consent_dialog->open(id, kind == RewardedAdSession::KIND_MAX ? MAX_BENEFIT : FLOW_BENEFIT);
    _refresh_rewarded_ad_buttons(true);
}

void RiverGame::_on_ad_consent_decided(const std::string& id, bool accepted, bool personalized) {
    if (id.empty() || id != rewarded_ad_session.pending_id) return;
    const auto end_request = [this, &id](std::string_view ending) {
        rewarded_ad_session.receive(model, id + "|" + std::string(ending));
        _hold_sound_for_ad(false);
        _refresh_rewarded_ad_buttons(false);
    };
    if (!accepted || _access_denied()) {
        end_request(RewardedAdSession::STATUS_CANCELLED);
        return;
    }
    if (!rewarded_ad_bridge || !rewarded_ad_bridge->has_java_method(TapAdBridge::REQUEST_METHOD)) {
        // An older plug-in cannot take the request with consent; asking it otherwise would skip the consent.
        end_request(RewardedAdSession::STATUS_BRIDGE_MISSING);
        if (message_label) message_label->set_text(PLUGIN_MISMATCH_STATUS);
        return;
    }
    rewarded_ad_session.status = std::string(RewardedAdSession::STATUS_LOADING);
    rewarded_ad_bridge->request_reward_with_consent(id, true, personalized);
    _refresh_rewarded_ad_buttons(true);
}

// -- The frame's poll ------------------------------------------------------------------------------

double RiverGame::_take_rewarded_ad_poll_interval() {
    const engine::Clock* clock = get_tree()->get_services().clock;
    if (!clock) return 0.0;
    const std::int64_t now = clock->monotonic_msec();
    const std::int64_t before = std::exchange(rewarded_ad_polled_msec, now);
    if (before < 0 || now <= before) return 0.0;
    return std::min(double(now - before) / 1000.0, LONGEST_AD_POLL_INTERVAL);
}

bool RiverGame::_poll_rewarded_ads() {
    if (!rewarded_ad_bridge) return false;
    RewardedAdSession& session = rewarded_ad_session;
    const bool was_pending = session.is_pending();
    const double interval = _take_rewarded_ad_poll_interval();

    for (int taken = 0; taken < MAX_AD_EVENTS_PER_POLL; ++taken) {
        const std::string event = rewarded_ad_bridge->poll_event();
        if (event.empty()) break;
        const bool pending_before = session.is_pending();
        if (session.receive(model, event)) {
            // A reward is worth more than any autosave interval: it goes to disk at once.
            _flush_pending_save();
            if (message_label) {
                message_label->set_text(session.kind == RewardedAdSession::KIND_MAX ? MAX_GRANTED_STATUS
                                                                                    : FLOW_GRANTED_STATUS);
            }
        } else if (pending_before && !session.is_pending() && !session.reward_delivered) {
            if (message_label) message_label->set_text(NOT_GRANTED_STATUS);
        }
    }
    // A plug-in that has gone quiet about the request would freeze the game for good.
    if (session.advance(interval) && message_label) message_label->set_text(NOT_GRANTED_STATUS);

    const bool busy = session.is_pending();
    // Only while a request runs or has just ended: the gate and the store notices hold the sound too.
    if (was_pending || busy) _hold_sound_for_ad(busy);
    if (was_pending && !busy && session.reward_delivered) _play_sfx("reward");
    _refresh_rewarded_ad_buttons(busy);
    return busy;
}

bool RiverGame::_rewarded_ad_pending() const { return rewarded_ad_session.is_pending(); }

bool RiverGame::_ad_consent_dialog_visible() const { return ad_consent_dialog && ad_consent_dialog->is_visible(); }

void RiverGame::_cancel_ad_consent_dialog() {
    if (ad_consent_dialog) ad_consent_dialog->cancel();
}

// -- The "max" reward ------------------------------------------------------------------------------

std::span<const std::string_view> RiverGame::_panel_ad_keys(std::string_view focus) const {
    const std::string& watershed = model.current_watershed_id;
    if (focus == "hand_net") return HAND_NET_KEYS;
    if (focus == "net") {
        if (watershed == RiverGameModel::WATERSHED_FOREST_BEND) return BASKET_KEYS;
        return NET_KEYS;
    }
    if (focus == "rod") {
        if (watershed == RiverGameModel::WATERSHED_SNOW_SOURCE) return ICE_HOLE_KEYS;
        if (watershed == RiverGameModel::WATERSHED_STONE_GORGE) return WATERWHEEL_KEYS;
        return ROD_KEYS;
    }
    return {};
}

const UpgradeActionRow* RiverGame::_panel_ad_spec(std::string_view key) const {
    return PlayerGuidance::action_for(model, key);
}

bool RiverGame::_panel_has_upgrades(std::string_view focus) const {
    return std::ranges::any_of(_panel_ad_keys(focus), [this](std::string_view key) {
        const UpgradeActionRow* row = _panel_ad_spec(key);
        return row && row->price && row->price(model) > 0;
    });
}

std::optional<engine::Vector2> RiverGame::_ad_placement(std::string_view key) const {
    const bool ice_hole = key == "ice_hole";
    if (!ice_hole && key != "add_net") return std::nullopt;
    for (int percent = AD_PLACEMENT_FIRST_PERCENT; percent <= AD_PLACEMENT_LAST_PERCENT; ++percent) {
        for (double offset : AD_PLACEMENT_OFFSETS) {
            const engine::Vector2 point = river_point(percent / 100.0, offset);
            if (ice_hole) {
                if (_is_valid_ice_hole_position(point)) return point;
                continue;
            }
            if (!_is_valid_net_position(point)) continue;
            const bool apart = std::ranges::none_of(model.net_positions, [&](const engine::Vector2& net) {
                return net.distance_to(point) < AD_NET_SPACING;
            });
            if (apart) return point;
        }
    }
    return std::nullopt;
}

bool RiverGame::_grant_panel_max(std::string_view focus) {
    const std::int64_t coins = model.coins;
    // One `changed` for the whole grant, not one per step: every listener refreshes once.
    const bool was_blocked = model.changed.is_blocked();
    model.changed.set_blocked(true);
    bool granted = false;
    for (std::string_view key : _panel_ad_keys(focus)) {
        for (int step = 0; step < MAX_PANEL_GRANT_STEPS; ++step) {
            // Read again each step: the maintenance row turns from hiring to upgrading once the crew is hired.
            const UpgradeActionRow* row = _panel_ad_spec(key);
            if (!row || !row->perform || !row->price) break;
            const std::int64_t cost = row->price(model);
            if (cost <= 0) break;
            // The ad pays: the purse is topped up just enough for this step and put back afterwards.
            model.coins = std::max(coins, cost);
            bool done = false;
            if (key == "ice_hole" || key == "add_net") {
                const std::optional<engine::Vector2> spot = _ad_placement(key);
                if (!spot) break;
                done = key == "ice_hole" ? row->perform(model, *spot) : model.purchase_net_at(*spot);
            } else {
                done = row->perform(model, engine::Vector2{});
            }
            if (!done) break;
            granted = true;
        }
    }
    model.coins = coins;
    model.changed.set_blocked(was_blocked);
    if (granted) model.changed.emit();
    return granted;
}
