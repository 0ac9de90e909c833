/*
 * Checks where box, grid, margin and panel containers put their children and how minimum sizes
 * travel up to the controls around them. A test builds a small control tree, often with the block
 * helper, and compares rects, which are relative to the direct parent, with figures worked out by
 * hand. Several tests read geometry straight after the setters, so those getters have to bring
 * pending layout up to date themselves; others call frame() to settle the tree or let a queued
 * pass run. The parameterised tests pair a case struct with a name function and a PrintTo
 * overload, so a failure tells which case broke.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/box_container.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/style_box_flat.h"
#include "ui_test_support.h"

namespace {

using namespace engine;
using ui_test::UiTest;

// The rect's minimum is the one passed in, so expected layouts follow from the arguments alone.
// With the default flags a child fills its slot but claims no spare room along the box. The parent
// keeps ownership; the returned pointer is for later changes and checks.
ColorRect* block(Container* parent, Vector2 minimum, int h_flags = SIZE_FILL, int v_flags = SIZE_FILL,
                 double ratio = 1.0) {
    auto* rect = parent->make_child<ColorRect>();
    rect->set_custom_minimum_size(minimum);
    rect->set_h_size_flags(h_flags);
    rect->set_v_size_flags(v_flags);
    rect->set_stretch_ratio(ratio);
    return rect;
}

class BoxLayout : public UiTest {};

TEST_F(BoxLayout, MixedExpandFillAndShrinkChildrenShareTheColumn) {
    auto* box = place<VBoxContainer>({0, 0, 200, 300});
    box->set_separation(10);
    auto* fixed = block(box, {0, 40});
    auto* hidden = block(box, {0, 100});
    hidden->hide();
    auto* one_share = block(box, {0, 20}, SIZE_FILL, SIZE_EXPAND_FILL, 1.0);
    auto* two_shares = block(box, {0, 20}, SIZE_FILL, SIZE_EXPAND_FILL, 2.0);
    auto* centred = block(box, {50, 30}, SIZE_SHRINK_CENTER);

    EXPECT_EQ(fixed->get_rect(), Rect2(0, 0, 200, 40));
    // 160 free + the two expanding minimums split 1:2; the hidden child takes no space and no separation.
    EXPECT_EQ(one_share->get_rect(), Rect2(0, 50, 200, 67));
    // Four visible children leave 300 - 3 * 10 = 270, of which 40 + 30 is fixed, so 200 is shared
    // as 66.7 and 133.3. The results are whole pixels, 67 and 133, that still add up to 200, and
    // the last child starts at 127 + 133 + 10 = 270.
    EXPECT_EQ(two_shares->get_rect(), Rect2(0, 127, 200, 133));
    // Shrinking applies across the column: the width stays 50 and is centred at (200 - 50) / 2 =
    // 75.
    EXPECT_EQ(centred->get_rect(), Rect2(75, 270, 50, 30));
    // Heights and gaps add up, 40 + 20 + 20 + 30 + 3 * 10 = 140, while the width is that of the
    // widest child. Counting the hidden child would give 250.
    EXPECT_EQ(box->get_combined_minimum_size(), Vector2(50, 140));
}

TEST_F(BoxLayout, AShareBelowAChildsMinimumLeavesItAtItsMinimum) {
    auto* box = place<VBoxContainer>({0, 0, 100, 300});
    box->set_separation(0);
    auto* big = block(box, {0, 150}, SIZE_FILL, SIZE_EXPAND_FILL, 1.0);
    auto* small = block(box, {0, 20}, SIZE_FILL, SIZE_EXPAND_FILL, 3.0);
    // A plain 1:3 split would give 75 and 225. Since 75 is below the minimum of 150, that child is
    // held at 150 and the other gets the 150 left over, not its full ratio.
    EXPECT_EQ(big->get_rect(), Rect2(0, 0, 100, 150));
    EXPECT_EQ(small->get_rect(), Rect2(0, 150, 100, 150));
}

TEST_F(BoxLayout, MovingAChildReordersTheBoxAndTheGrid) {
    // Narrow and wide cells alternating down two columns; moving one changes which column is wide.
    auto* table = place<GridContainer>({0, 300, 10, 10});
    table->set_columns(2);
    table->add_theme_constant_override(ThemeConstant::HSeparation, 0);
    block(table, {10, 10});
    auto* wide = block(table, {100, 10});
    block(table, {100, 10});
    block(table, {10, 10});
    // Rows of 10, 100 and 100, 10 make both columns 100 wide.
    ASSERT_EQ(table->get_combined_minimum_size().x, 200.0);
    // The cells now run 10, 100, 10, 100, so the columns are 10 and 100. No frame comes between
    // the move and the read: a minimum cached before the move must not survive it.
    table->move_child(wide, 3);
    EXPECT_EQ(table->get_combined_minimum_size().x, 110.0);

    auto* box = place<HBoxContainer>({0, 0, 300, 40});
    box->set_separation(0);
    auto* first = block(box, {50, 0});
    auto* second = block(box, {80, 0});
    auto* grid = place<GridContainer>({0, 100, 300, 100});
    grid->set_columns(2);
    grid->add_theme_constant_override(ThemeConstant::HSeparation, 0);
    auto* left = block(grid, {60, 20});
    auto* right = block(grid, {90, 20});
    // Lays both containers out in the original order, so the checks after the moves prove a second
    // layout rather than the first one.
    frame();
    ASSERT_EQ(second->get_position(), Vector2(50, 0));

    box->move_child(second, 0);
    grid->move_child(right, 0);
    frame();
    EXPECT_EQ(second->get_rect(), Rect2(0, 0, 80, 40));
    EXPECT_EQ(first->get_rect(), Rect2(80, 0, 50, 40));
    // The grid's columns follow the cells: the wide one is now first.
    EXPECT_EQ(right->get_rect(), Rect2(0, 0, 90, 20));
    EXPECT_EQ(left->get_rect(), Rect2(90, 0, 60, 20));
}

// The expected left edges of the two children, in the 300 wide row the test builds.
struct AlignmentCase {
    BoxAlignment alignment;
    double first_x;
    double second_x;
};

// Also supplies the test name suffix, which GoogleTest wants unique and free of spaces and
// punctuation, so a new enumerator needs its own case here.
const char* alignment_name(BoxAlignment alignment) {
    switch (alignment) {
    case BoxAlignment::Begin:
        return "Begin";
    case BoxAlignment::Center:
        return "Center";
    case BoxAlignment::End:
        return "End";
    }
    return "Unknown";
}

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// AlignmentCase; otherwise failures print the struct as raw bytes.
void PrintTo(const AlignmentCase& c, std::ostream* os) {
    *os << alignment_name(c.alignment) << " (children at x " << c.first_x << " and " << c.second_x << ")";
}

class BoxAlignmentTest : public UiTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(BoxAlignmentTest, WithoutExpandingChildrenTheGroupIsAligned) {
    auto* row = place<HBoxContainer>({0, 0, 300, 50});
    row->set_separation(4);
    row->set_alignment(GetParam().alignment);
    auto* a = block(row, {50, 0});
    // Shrinking to the end keeps the height of 20 and puts the child at y 50 - 20 = 30.
    auto* b = block(row, {70, 20}, SIZE_FILL, SIZE_SHRINK_END);
    EXPECT_EQ(a->get_rect(), Rect2(GetParam().first_x, 0, 50, 50));
    EXPECT_EQ(b->get_rect(), Rect2(GetParam().second_x, 30, 70, 20));
}

// The group is 50 + 4 + 70 = 124 wide, which leaves 176 spare: none of it goes in front for Begin,
// half (88) for Center, all for End. The second child starts 54 after the first.
INSTANTIATE_TEST_SUITE_P(Alignments, BoxAlignmentTest,
                         ::testing::Values(AlignmentCase{BoxAlignment::Begin, 0, 54},
                                           AlignmentCase{BoxAlignment::Center, 88, 142},
                                           AlignmentCase{BoxAlignment::End, 176, 230}),
                         [](const auto& test_info) { return std::string(alignment_name(test_info.param.alignment)); });

TEST_F(BoxLayout, GridColumnsTakeTheirWidestChildAndExpandingColumnsShareTheRest) {
    auto* grid = place<GridContainer>({0, 0, 300, 100});
    grid->set_columns(2);
    grid->add_theme_constant_override(ThemeConstant::HSeparation, 10);
    grid->add_theme_constant_override(ThemeConstant::VSeparation, 5);
    auto* a = block(grid, {40, 20});
    // One expanding cell is enough to make its whole column expand.
    auto* b = block(grid, {30, 10}, SIZE_EXPAND_FILL);
    auto* c = block(grid, {60, 30});
    // Columns of 60 and 30 plus a gap of 10 give 100; rows of 20 and 30 plus a gap of 5 give 55.
    EXPECT_EQ(grid->get_combined_minimum_size(), Vector2(100, 55));
    EXPECT_EQ(a->get_rect(), Rect2(0, 0, 60, 20));
    // The expanding column takes 300 - 60 - 10 = 230. Rows have no expanding child, so they stay
    // at 20 and 30 although the grid is 100 high.
    EXPECT_EQ(b->get_rect(), Rect2(70, 0, 230, 20));
    EXPECT_EQ(c->get_rect(), Rect2(0, 25, 60, 30));
}

class MinimumSize : public UiTest {};

TEST_F(MinimumSize, PropagatesThroughMarginPanelAndBoxAndIsNeverUndercut) {
    auto* margin = hud->make_child<MarginContainer>();
    margin->set_margins(10, 5, 10, 5);
    auto* panel = margin->make_child<PanelContainer>();
    auto style = std::make_shared<StyleBoxFlat>();
    style->set_content_margin_all(14);
    panel->add_theme_stylebox_override(ThemeStyle::Panel, style);
    auto* column = panel->make_child<VBoxContainer>();
    column->set_separation(8);
    auto* first = block(column, {100, 20});
    auto* second = block(column, {60, 30});
    int signalled = 0;
    margin->minimum_size_changed.connect([&] { ++signalled; });

    margin->set_size({10, 10});
    // The column needs 100 by 20 + 8 + 30 = 58. The panel adds 14 on each side, 128 by 86, and the
    // margins add 20 and 10 more. The requested 10 by 10 is raised to that.
    EXPECT_EQ(margin->get_combined_minimum_size(), Vector2(148, 96));
    EXPECT_EQ(margin->get_size(), Vector2(148, 96));
    EXPECT_EQ(column->get_rect(), Rect2(14, 14, 100, 58));

    second->set_custom_minimum_size({160, 30});
    // A change two containers down must reach the top: 160 + 28 + 20 = 208.
    EXPECT_EQ(margin->get_combined_minimum_size(), Vector2(208, 96));
    EXPECT_EQ(margin->get_size(), Vector2(208, 96));

    first->hide();
    // Hiding the first child removes its 20 and the separation of 8, so 96 becomes 68. The width
    // was set by the second child and stays.
    EXPECT_EQ(margin->get_combined_minimum_size(), Vector2(208, 68));
    EXPECT_EQ(margin->get_size(), Vector2(208, 96)) << "a size once raised stays until reset";
    margin->reset_size();
    EXPECT_EQ(margin->get_size(), Vector2(208, 68));
    frame();
    // The minimum changed twice after connecting, in width and then in height. A lower bound
    // leaves the number of emissions open.
    EXPECT_GE(signalled, 2);
}

TEST_F(MinimumSize, EqualValuesAreNoOpsAndSettersStayLazy) {
    auto* box = place<VBoxContainer>({0, 0, 100, 100});
    auto* child = block(box, {0, 20});
    // Settles the first layout and paint, so that any later draw is due to the repeated values.
    frame();
    const auto draws = child->get_draw_count();
    child->set_custom_minimum_size({0, 20});
    box->set_size({100, 100});
    EXPECT_FALSE(box->is_sort_queued());
    frame();
    EXPECT_EQ(child->get_draw_count(), draws);
}

TEST_F(MinimumSize, RepeatingAThemeOverrideQueuesNoLayout) {
    auto* box = place<VBoxContainer>({0, 0, 100, 100});
    auto* panel = box->make_child<PanelContainer>();
    auto style = std::make_shared<StyleBoxFlat>();
    style->set_content_margin_all(6);
    auto icon = Texture::from_pixels(4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255));
    struct Setter {
        const char* name;
        std::function<void()> apply;
        bool repaints; // a box may have been edited in place, so its slot repaints
    };
    const Setter setters[] = {
            {"the same style box", [&] { panel->add_theme_stylebox_override(ThemeStyle::Panel, style); }, true},
            {"the same icon", [&] { panel->add_theme_icon_override(ThemeIcon::Icon, icon); }, false},
            {"the same colour", [&] { panel->add_theme_color_override(ThemeColor::FontColor, colors::WHITE); }, false},
            {"the same constant", [&] { box->add_theme_constant_override(ThemeConstant::Separation, 3); }, false},
            {"the same font size", [&] { panel->add_theme_font_size_override(18); }, false},
    };
    // The first round really sets the values; the loop below then repeats them on a settled tree.
    for (const Setter& setter : setters) setter.apply();
    frame();
    for (const Setter& setter : setters) {
        SCOPED_TRACE(setter.name);
        const auto draws = panel->get_draw_count();
        setter.apply();
        // Asked before frame(), which could already have served a queued sort and hidden it.
        EXPECT_FALSE(box->is_sort_queued());
        frame();
        EXPECT_EQ(panel->get_draw_count(), draws + (setter.repaints ? 1 : 0));
    }
}

struct GrowCase {
    GrowDirection direction;
    double x;
};

const char* direction_name(GrowDirection direction) {
    switch (direction) {
    case GrowDirection::Begin:
        return "Begin";
    case GrowDirection::End:
        return "End";
    case GrowDirection::Both:
        return "Both";
    }
    return "Unknown";
}

void PrintTo(const GrowCase& c, std::ostream* os) {
    *os << direction_name(c.direction) << " (left edge at " << c.x << ")";
}

class GrowDirectionTest : public UiTest, public ::testing::WithParamInterface<GrowCase> {};

// The offsets leave a width of 120 - 100 = 20, so a minimum of 100 has to find 80 more. End keeps
// the left edge at 100, Begin keeps the right edge at 120 and starts at 20, and Both adds 40 on
// each side and starts at 60.
TEST_P(GrowDirectionTest, AMinimumBeyondTheOffsetsGrowsTheChosenWay) {
    auto* control = hud->make_child<Control>();
    control->set_offset(Side::Left, 100);
    control->set_offset(Side::Right, 120);
    control->set_h_grow_direction(GetParam().direction);
    control->set_custom_minimum_size({100, 0});
    EXPECT_EQ(control->get_position().x, GetParam().x);
    EXPECT_EQ(control->get_size().x, 100);
}

INSTANTIATE_TEST_SUITE_P(Directions, GrowDirectionTest,
                         ::testing::Values(GrowCase{GrowDirection::End, 100}, GrowCase{GrowDirection::Begin, 20},
                                           GrowCase{GrowDirection::Both, 60}),
                         [](const auto& test_info) { return std::string(direction_name(test_info.param.direction)); });

TEST_F(MinimumSize, AnchorsFollowTheViewport) {
    auto* bar = hud->make_child<Control>();
    bar->set_anchors_and_offsets_preset(LayoutPreset::BottomWide);
    // The top edge hangs from the bottom of the viewport, so y is 720 - 72 = 648, and the width
    // follows the root when it is resized.
    bar->set_offset(Side::Top, -72);
    EXPECT_EQ(bar->get_rect(), Rect2(0, 648, 1280, 72));
    tree.get_root()->set_size({1600, 720});
    frame();
    EXPECT_EQ(bar->get_rect(), Rect2(0, 648, 1600, 72));
}

TEST_F(MinimumSize, AControlBuiltOutsideTheTreeIsPlacedOnceAddedToASettledParent) {
    auto* page = hud->make_child<Control>();
    page->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    // Settles the page first, so that the added child alone has to bring about its own placement.
    frame();
    // Set up before it has a parent, as a page built in a constructor is: its own flag is already raised.
    auto panel = std::make_unique<Control>();
    panel->set_custom_minimum_size({100, 50});
    panel->set_anchors_and_offsets_preset(LayoutPreset::Center);
    Control* added = page->add_child(std::move(panel));
    frame();
    // Centred in 1280 by 720: (1280 - 100) / 2 = 590 and (720 - 50) / 2 = 335.
    EXPECT_EQ(added->get_rect(), Rect2(590, 335, 100, 50));
}

} // namespace
