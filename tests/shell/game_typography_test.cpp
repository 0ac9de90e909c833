/*
 * Checks that adding the typography node to a scene tree is enough to give the tree a default
 * font: the tree starts with none, takes the node's own font object, and a label added later
 * without a font resolves to it.
 */
#include <gtest/gtest.h>

#include "engine/render/font.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/label.h"
#include "game/shell/game_typography.h"

namespace {

TEST(GameTypography, EnteringTheTreeMakesItsFaceTheDefaultOfEveryText) {
    engine::SceneTree tree;
    ASSERT_EQ(tree.get_default_font(), nullptr);
    auto* typography = tree.get_root()->make_child<GameTypography>();
    ASSERT_NE(typography->get_font(), nullptr);
    EXPECT_EQ(tree.get_default_font(), typography->get_font());
    EXPECT_EQ(typography->get_name(), "GameTypography");

    // A label that names no font measures its Chinese text with that face.
    auto* label = tree.get_root()->make_child<engine::Label>("继续游戏");
    EXPECT_EQ(label->get_theme_font(), typography->get_font().get());
    EXPECT_GT(label->get_combined_minimum_size().x, 40.0);
}

} // namespace
