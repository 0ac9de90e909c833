#pragma once

// The six record tiles at the foot of the accountant's statistics panel: this watershed's catch, fishing
// income, species, fish kings, trash cleared and fishing orders completed. The tiles are built when the box
// enters the interface and rewritten from the model on every HUD refresh.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/box_container.h"

class RiverGameModel;

namespace engine {
class Label;
} // namespace engine

class AccountantRecords : public engine::VBoxContainer {
public:
    struct Tile {
        std::string_view key;
        std::string_view caption;
    };
    // In grid order, two columns filled row by row.
    static constexpr std::array<Tile, 6> TILES = {{
            {"total", "本流域捕获 · 条"},
            {"income", "本流域收入 · 金币"},
            {"collection", "本流域鱼种"},
            {"kings", "本流域鱼王"},
            {"trash", "清理垃圾 · 件"},
            {"orders", "完成订单 · 单"},
    }};
    // The income caption while this watershed's income was counted only since the game began keeping it.
    static constexpr std::string_view PARTIAL_INCOME_CAPTION = "本区收入 · 更新后";

    AccountantRecords();

    // Does nothing until the tiles exist (before the box first enters the interface).
    void refresh(const RiverGameModel& model);

    // Plain digits below 100000, then "万" and "亿" with one decimal.
    static std::string _compact(std::int64_t value);

    // The value and caption labels by tile key; empty until the tiles are built.
    std::map<std::string, engine::Label*, std::less<>> values;
    std::map<std::string, engine::Label*, std::less<>> captions;

protected:
    void enter_tree() override;

private:
    // What the tiles were last written from: a refresh that finds the same figures writes nothing.
    struct Figures {
        std::int64_t caught = 0;
        std::int64_t income = 0;
        int discovered = 0;
        int fish_kings = 0;
        int species = 0;
        std::int64_t trash = 0;
        int orders = 0;
        bool income_complete = true;
        bool operator==(const Figures&) const = default;
    };
    std::optional<Figures> shown_;

    void _build_tiles();
    void _set_value(std::string_view key, const std::string& text);
};
