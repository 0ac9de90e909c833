#pragma once

// A scene tree of its own for the platform layers' tests: a manual clock, the default font (when the
// build tree has it) and a window of a chosen size, stepped frame by frame.

#include "engine/core/clock.h"
#include "engine/render/font.h"
#include "engine/render/render_item.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "tests/platform/access_gate_test_rig.h"
#include "tests/support/test_output.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform_test {

struct TestTree {
    explicit TestTree(engine::Vector2 window = {1280, 720}) {
        engine::AppServices services;
        services.clock = &clock;
        tree.set_services(services);
        tree.set_default_font(gate_test::GateRig::default_font());
        tree.get_root()->set_size(window);
    }

    template <typename T>
    T* add(std::unique_ptr<T> node) {
        return tree.get_root()->add_child(std::move(node));
    }
    // Moves the clock and steps the tree together, as a real frame would.
    void frame(double seconds = 1.0 / 60.0) {
        clock.advance_msec(static_cast<std::int64_t>(seconds * 1000.0));
        tree.step(seconds);
    }

    // Writes the current frame into the build tree's test-output folder for people to look at. CTest runs
    // in the build tree; the data root may be another tree's, whose files are not ours to write.
    bool screenshot(const std::string& name) {
        tree.step(0.0);
        const engine::Vector2 size = tree.get_root()->get_size();
        engine::SoftwareRenderer renderer(static_cast<int>(size.x), static_cast<int>(size.y));
        if (!renderer.is_valid()) return false;
        engine::RenderQueue queue;
        tree.collect_render_queue(queue);
        renderer.render(queue);
        const std::filesystem::path out = test_output_path((name + ".png"));
        return renderer.save_png(out.string()).ok();
    }

    engine::ManualClock clock{100'000, 1'700'000'000};
    engine::SceneTree tree;
};

} // namespace platform_test
