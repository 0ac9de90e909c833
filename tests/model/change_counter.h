#pragma once

// Counts the model's change signals, so a test can tell "acted once" from "did nothing".

#include "game/model/river_game_model.h"

struct ChangeCounter {
    explicit ChangeCounter(RiverGameModel& model) {
        model.changed.connect([this] { ++count; });
    }
    int count = 0;
};
