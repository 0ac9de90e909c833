#include "engine/core/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using engine::Signal;

TEST(Signal, HandlersRunInConnectionOrder) {
    Signal<int> s;
    std::vector<int> calls;
    s.connect([&](int v) { calls.push_back(v * 10 + 1); });
    s.connect([&](int v) { calls.push_back(v * 10 + 2); });
    s.emit(3);
    EXPECT_EQ(calls, (std::vector<int>{31, 32}));
}
