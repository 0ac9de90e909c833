#include "game/shell/game_typography.h"

#include <string>

#include "engine/render/data_root.h"
#include "engine/render/font.h"
#include "engine/scene/scene_tree.h"

GameTypography::GameTypography() : engine::Node("GameTypography") {}

void GameTypography::enter_tree() {
    engine::SceneTree* tree = get_tree();
    if (!font_) {
        const std::string& root = tree->get_texture_cache().data_root();
        const std::string path = engine::resolve_data_path(FONT_PATH, root);
        const int face = engine::Font::find_face_index(path, FONT_FAMILY);
        if (face >= 0) font_ = engine::Font::load(path, face, engine::resolve_data_path(FALLBACK_FONT_PATH, root));
        // A tree without the baked fonts (a bare checkout) still gets the system's copy of the same face.
        if (!font_) font_ = engine::Font::load_default(root);
    }
    if (font_) tree->set_default_font(font_);
}
