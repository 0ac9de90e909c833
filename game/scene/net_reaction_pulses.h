#pragma once

// How long each barrier net still shakes after it caught or missed a fish, by net index. A fixed table with
// a slot for every net the river can hold, so a busy river's catches start pulses without asking the heap.
// A slot at 0 or below holds no pulse.

#include <algorithm>
#include <array>
#include <cstddef>

#include "game/model/river_game_model.h"

class NetReactionPulses {
public:
    static constexpr int CAPACITY = RiverGameModel::MAX_NET_COUNT;

    // The slot of `net`, to start a pulse in. A net beyond the table (a save with more nets than the river
    // allows) gets a slot that is never read.
    double& operator[](int net) {
        if (net < 0 || net >= CAPACITY) {
            discarded_ = 0.0;
            return discarded_;
        }
        return remaining_[std::size_t(net)];
    }
    // Seconds left of the pulse of `net`; 0 when it has none.
    double remaining(int net) const {
        if (net < 0 || net >= CAPACITY) return 0.0;
        return std::max(0.0, remaining_[std::size_t(net)]);
    }
    std::size_t size() const {
        return std::size_t(std::count_if(remaining_.begin(), remaining_.end(), [](double r) { return r > 0.0; }));
    }
    bool empty() const { return size() == 0; }
    void clear() { remaining_.fill(0.0); }
    // Every pulse runs `delta` seconds down; those that ran out end.
    void advance(double delta) {
        for (double& r : remaining_) r = r > delta ? r - delta : 0.0;
    }

private:
    std::array<double, CAPACITY> remaining_{};
    double discarded_ = 0.0;
};
