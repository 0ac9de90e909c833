#include "game/hud/river_game_hud_state.h"

#include <utility>

#include "engine/scene/scene_tree.h"

RepaintHook::~RepaintHook() { remove(); }

void RepaintHook::install(engine::SceneTree& tree, std::function<void()> callback) {
    remove();
    tree_ = &tree;
    id_ = tree.add_pre_repaint_hook(std::move(callback));
}

void RepaintHook::remove() {
    // Nodes die while their tree is still alive (the tree frees them first), so the tree is there to ask.
    if (tree_) tree_->remove_pre_repaint_hook(id_);
    tree_ = nullptr;
    id_ = 0;
}
