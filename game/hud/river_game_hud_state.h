#pragma once

// The HUD's bookkeeping that the gameplay scene keeps beside its node fields: per facility row, its nodes, the
// picture its icon shows and the text the refresh wrote before the price was cut from it; and the handle of
// the repaint hook through which the queued refresh runs once a frame.

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Button;
class ColorRect;
class ProgressBar;
class SceneTree;
class ScrollContainer;
class StyleBoxFlat;
class Texture;
class TextureRect;
} // namespace engine

struct FacilityRowState {
    engine::Button* button = nullptr;
    engine::TextureRect* icon = nullptr;
    engine::Button* badge = nullptr;
    // The picture the icon shows; a new one is loaded only when the path differs.
    std::string icon_path;
    // What the refresh wrote last, price included; the badge refresh cuts from it and writes the row once,
    // so a row whose words did not change is not laid out again.
    std::string written_text;
    bool text_written = false;
    // Scratch for the text left once the price is cut, kept so a warm refresh allocates nothing.
    std::string cut_text;
};

// A callback run at every repaint step of one tree, before the draw callbacks, until the handle dies.
class RepaintHook {
public:
    RepaintHook() = default;
    ~RepaintHook();
    RepaintHook(const RepaintHook&) = delete;
    RepaintHook& operator=(const RepaintHook&) = delete;

    // Replaces any hook held before.
    void install(engine::SceneTree& tree, std::function<void()> callback);
    void remove();
    bool is_installed() const { return tree_ != nullptr; }

private:
    engine::SceneTree* tree_ = nullptr;
    std::uint64_t id_ = 0;
};
