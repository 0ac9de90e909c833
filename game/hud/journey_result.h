#pragma once

// The card that sums up a watershed once its boss is beaten: its name, the fish caught there, the boss
// reward just paid, the local species found and the watershed's completion, with a line on what opens next.
// It has no timeout: it stays until the player closes it, goes on playing ("继续经营") or asks for the
// watershed map ("流域航图"), which the scene opens on `map_requested`.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/signal.h"
#include "engine/ui/panel_container.h"

class RiverGameModel;

namespace engine {
class Button;
class Label;
} // namespace engine

class JourneyResult : public engine::PanelContainer {
public:
    static constexpr int Z_INDEX = 120;
    static constexpr double MIN_WIDTH = 500.0;
    static constexpr std::array<std::string_view, 4> METRIC_CAPTIONS = {"本流域捕获", "通关奖励 · 金币", "发现鱼种",
                                                                        "流域完善度"};

    JourneyResult();

    // Fills the card for the model's current watershed and shows it; `reward` is what the boss just paid.
    // Presenting again while it shows simply refills it.
    void present(const RiverGameModel& model, std::int64_t reward);
    // The card waits for the player, whatever the time: nothing ages.
    void advance(double delta);

    // Plain digits below 100000, then "万" and "亿" with one decimal.
    static std::string _number(std::int64_t value);

    // No arguments; emitted by "流域航图" after the card has hidden itself.
    engine::Signal<> map_requested;

    engine::Label* heading = nullptr;
    engine::Label* summary = nullptr;
    engine::Button* explore = nullptr;
    engine::Button* continue_button = nullptr;
    // The four value labels in tile order: caught, reward, species, completion.
    std::array<engine::Label*, 4> metrics{};

private:
    void _on_explore_pressed();
};
