#pragma once

// The note a save that failed on the way out shows: why the game did not end, what the player can do about
// it, and that the run goes on so nothing is lost. It lies above every other screen the game can have open
// (the pause menu, the start-up gate, the store's notices), lets every click through to them, and goes away
// by itself after a while or as soon as a later save succeeds.

#include <string>
#include <string_view>

#include "engine/scene/canvas_layer.h"

namespace engine {
class Label;
class PanelContainer;
} // namespace engine

class SaveFailureNote : public engine::CanvasLayer {
public:
    // Above the pause menu (100), the gate (250) and the store's notices (300); below the toolkit's popups.
    static constexpr int LAYER = 400;
    static constexpr double DURATION = 12.0;
    static constexpr std::string_view HEADING = "存档失败，游戏没有退出";
    static constexpr std::string_view OUT_OF_ROOM_TEXT = "磁盘空间不足";

    SaveFailureNote();
    ~SaveFailureNote() override;

    // Shows the note for DURATION seconds from now, saying why the save failed: `error` is the save store's
    // text, replaced by OUT_OF_ROOM_TEXT when the disk or the quota was full.
    void show_failure(std::string_view error, bool out_of_room);
    void dismiss();

    // What the note says under its heading, e.g. "磁盘空间不足。请清理磁盘空间后再退出。游戏仍在运行，进度不会丢失。"
    static std::string explanation(std::string_view error, bool out_of_room);

    engine::PanelContainer* get_panel() const { return panel_; }
    engine::Label* get_heading() const { return heading_; }
    engine::Label* get_body() const { return body_; }
    double get_remaining() const { return remaining_; }

protected:
    void process(double delta) override;

private:
    engine::PanelContainer* panel_ = nullptr;
    engine::Label* heading_ = nullptr;
    engine::Label* body_ = nullptr;
    double remaining_ = 0.0;
};
