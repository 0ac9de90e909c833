#pragma once

// The consent dialog shown before every rewarded ad: what the ad gives, what the ad SDK processes, a box
// for personalised ads that starts unticked at every opening, and the player's decision, reported once
// per opening. It covers everything beneath it while it shows, so nothing else can be pressed meanwhile.

#include "engine/core/signal.h"
#include "engine/scene/canvas_layer.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Button;
class CheckBox;
class ColorRect;
class Label;
class PanelContainer;
class ScrollContainer;
} // namespace engine

class AdConsentDialog : public engine::CanvasLayer {
public:
    static constexpr int LAYER = 90;
    // Below this visible height the dialog uses its compact font sizes.
    static constexpr double COMPACT_HEIGHT = 500.0;
    static constexpr std::string_view TITLE = "激励广告与隐私说明";
    static constexpr std::string_view DISCLOSURE =
            "同意后才启用上海艾得蒽数字科技有限公司的 TapADN SDK，联网处理IP地址、OAID设备标识、设备及系统信息、"
            "应用及网络状态、广告交互和性能信息，用于广告展示、统计和反作弊。本游戏不申请定位、电话、存储或应用列表"
            "权限。\n\n可先查看SDK隐私政策；拒绝不影响游戏。完整个人信息处理规则请查看游戏启动时展示的《Velmora》"
            "隐私政策。";
    static constexpr std::string_view PERSONALIZED_TEXT = "允许个性化广告（默认关闭）";
    static constexpr std::string_view POLICY_BUTTON_TEXT = "查看 SDK 隐私政策";
    static constexpr std::string_view CANCEL_BUTTON_TEXT = "暂不观看";
    static constexpr std::string_view ACCEPT_BUTTON_TEXT = "同意并观看";
    // The ad SDK's privacy policy page, fixed when the game is built; empty when the build names none.
    static const std::string_view POLICY_URL;

    // Hands an address to the system's browser; says whether it was handed over.
    using UrlOpener = std::function<bool(std::string_view)>;

    AdConsentDialog();
    ~AdConsentDialog() override;

    // The policy page this dialog opens, and how; a test points both elsewhere.
    std::string policy_url = std::string(POLICY_URL);
    UrlOpener url_opener;

    // Shows the dialog for request `id`, with `benefit` above the disclosure.
    void open(std::string_view id, std::string_view benefit);
    // Declines the open request (also the "暂不观看" button and the cancel key).
    void cancel();

    // Once per opening: the request, whether the player agreed, and whether with personalised ads.
    engine::Signal<std::string, bool, bool> decided;

    const std::string& get_request_id() const { return request_id_; }
    bool is_compact() const { return compact_; }
    engine::ColorRect* get_overlay() const { return overlay_; }
    engine::PanelContainer* get_panel() const { return panel_; }
    engine::ScrollContainer* get_scroll() const { return scroll_; }
    engine::Label* get_body() const { return body_; }
    engine::Label* get_title() const { return title_; }
    engine::CheckBox* get_personalized() const { return personalized_; }
    engine::Button* get_accept_button() const { return accept_button_; }
    engine::Button* get_cancel_button() const { return cancel_button_; }
    engine::Button* get_policy_button() const { return policy_button_; }

    // Only a non-empty https address is ever handed to the browser.
    static bool is_openable_policy_url(std::string_view url);

protected:
    void ready() override;
    void input(const engine::InputEvent& event) override;

private:
    void _build();
    void _layout();
    void _decide(bool accepted);
    void _open_policy();

    std::string request_id_;
    bool compact_ = false;
    engine::ColorRect* overlay_ = nullptr;
    engine::PanelContainer* panel_ = nullptr;
    engine::ScrollContainer* scroll_ = nullptr;
    engine::Label* body_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::CheckBox* personalized_ = nullptr;
    engine::Button* accept_button_ = nullptr;
    engine::Button* cancel_button_ = nullptr;
    engine::Button* policy_button_ = nullptr;
};
