// A HUD that rewrites its labels after every catch lays them out and breaks their lines again many times a
// minute: once the labels, the grids and their queues have grown, doing it again must not touch the heap.
// Every allocation of this test binary goes through the counting operator new of the benchmarks' counter,
// included from this file only; it only counts while a test asks it to.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_allocations.h"
#include "engine/ui/box_container.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/line_breaker.h"
#include "ui_test_support.h"

namespace {

long allocations_during(const std::function<void()>& work) {
    bench_allocations::allocations = 0;
    bench_allocations::counting = true;
    work();
    bench_allocations::counting = false;
    return bench_allocations::allocations;
}

} // namespace

namespace {

using namespace engine;
using ui_test::UiTest;

class LayoutAllocation : public UiTest {};

// Two texts of each label, swapped in turn: the second one breaks into more lines than the first.
struct RewrittenLabel {
    const char* first;
    const char* second;
    bool autowrap;
};

constexpr RewrittenLabel REWRITTEN_LABELS[] = {
        {"金币 1200", "金币 1350", false},
        {"第 3 单 · 渔场订单\n捕获 12 条鱼　3/12", "第 3 单 · 渔场订单\n捕获 12 条鱼　4/12", false},
        {"用手抄网捕获 8 种不同的当地鱼。", "点击河面，用手抄网捕获 30 条鱼，再找入水口工程师把入水口升到 3 级。",
         true},
        {"阶段奖励 2/9 已领取；还需 7 项，再击败首领。\n\n完成本关后：解锁林湾",
         "本项目标已达成。领取奖励后才会推进阶段与首领解锁进度。\n\n完成本关后：解锁林湾", true},
};

TEST_F(LayoutAllocation, RewritingWarmLabelsInAGridAllocatesNothing) {
    auto* grid = place<GridContainer>({0, 0, 420, 400});
    grid->set_columns(2);
    std::vector<Label*> labels;
    for (const RewrittenLabel& row : REWRITTEN_LABELS) {
        auto* column = grid->make_child<VBoxContainer>();
        column->set_h_size_flags(SIZE_EXPAND_FILL);
        auto* label = column->make_child<Label>(row.first);
        label->set_autowrap(row.autowrap);
        label->set_custom_minimum_size({120, 0});
        labels.push_back(label);
    }
    auto write = [&](bool second) {
        for (std::size_t i = 0; i < labels.size(); ++i) {
            labels[i]->set_text(second ? REWRITTEN_LABELS[i].second : REWRITTEN_LABELS[i].first);
        }
        frame();
    };
    // Warm: every text laid out and drawn once, so the glyphs are known and every buffer has grown.
    for (int round = 0; round < 2; ++round) {
        write(true);
        write(false);
    }
    const std::size_t wrapped_lines = labels[2]->get_lines().size();

    EXPECT_EQ(allocations_during([&] {
                  for (int round = 0; round < 3; ++round) {
                      write(true);
                      write(false);
                  }
              }),
              0);
    // The work was done: the labels were broken again, not left as they were.
    write(true);
    EXPECT_GT(labels[2]->get_lines().size(), wrapped_lines);
    EXPECT_EQ(labels[2]->get_text(), REWRITTEN_LABELS[2].second);
}

// Breaking into kept storage gives exactly the lines of a fresh break, whatever the storage held before.
TEST(LineBreakerReuse, BreakingIntoUsedStorageGivesTheFreshLines) {
    const auto measure = [](std::string_view piece) { return double(piece.size()); };
    struct Case {
        const char* text;
        double width;
    };
    constexpr Case CASES[] = {
            {"ab cd ef gh ij", 5}, {"一二三四五六七八", 6}, {"", 4}, {"first\nsecond line here", 8}, {"x", -1},
    };
    std::vector<TextLine> lines;
    std::vector<LineBreaker::CodePoint> code_points;
    // Start from storage that holds another text's lines.
    LineBreaker::wrap_into("many many many words to leave lines behind", 4, measure, lines, code_points);
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.text);
        LineBreaker::wrap_into(c.text, c.width, measure, lines, code_points);
        const std::vector<TextLine> fresh = LineBreaker::wrap(c.text, c.width, measure);
        ASSERT_EQ(lines.size(), fresh.size());
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(lines[i].begin, fresh[i].begin);
            EXPECT_EQ(lines[i].end, fresh[i].end);
            EXPECT_EQ(lines[i].width, fresh[i].width);
        }
    }
}

} // namespace
