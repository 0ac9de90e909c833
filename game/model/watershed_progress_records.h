#pragma once

// What the watershed map, the statistics tiles and the chapter card read about one watershed: how far
// its building has come and how complete its local fish collection is. The words are fixed phrases, held as
// views, so the queries that only want a figure (the income a watershed earns while the player is away is
// asked for on every HUD refresh) build no text.

#include <string_view>

struct WatershedCompletionBreakdown {
    double inlet = 0.0;
    double automation = 0.0;
    double research = 0.0;
    double ecology = 0.0;
    double milestones = 0.0;
    double completion = 0.0;
    std::string_view next_focus;
};

struct WatershedCollectionProgress {
    std::string_view rank;
    int discovered = 0;
    int fish_kings = 0;
    int total = 0;
    double income_multiplier = 1.0;
    int income_bonus_percent = 0;
    std::string_view next_goal;
};
