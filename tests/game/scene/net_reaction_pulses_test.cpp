#include "game/scene/net_reaction_pulses.h"

#include <gtest/gtest.h>

namespace {

// Every net the river can hold has its own pulse; a net index outside the table is written nowhere that
// is read, so a save with too many nets cannot shake a net it does not show.
TEST(NetReactionPulses, EachNetKeepsItsOwnPulseAndOutsideIndicesAreNeverRead) {
    NetReactionPulses pulses;
    EXPECT_TRUE(pulses.empty());
    struct Start {
        int net;
        double seconds;
        double left_after_a_tenth;
    };
    constexpr Start STARTS[] = {
            {0, 0.34, 0.24}, {NetReactionPulses::CAPACITY - 1, 0.05, 0.0},
            {-1, 0.3, 0.0},  {NetReactionPulses::CAPACITY, 0.3, 0.0},
            {2, 0.2, 0.1},
    };
    for (const Start& start : STARTS) pulses[start.net] = start.seconds;
    EXPECT_EQ(pulses.size(), 3u);
    pulses.advance(0.1);
    for (const Start& start : STARTS) {
        SCOPED_TRACE(start.net);
        EXPECT_NEAR(pulses.remaining(start.net), start.left_after_a_tenth, 1e-9);
    }
    EXPECT_EQ(pulses.size(), 2u);
    pulses.clear();
    EXPECT_TRUE(pulses.empty());
    EXPECT_EQ(pulses.remaining(0), 0.0);
}

} // namespace
