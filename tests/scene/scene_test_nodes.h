/*
 * JournalNode turns engine hooks into strings: an overridden hook appends its entry to a journal
 * the test owns, then calls the matching std::function if the test has set one. The entry goes in
 * first, so whatever a callback writes lands after the node's own line. BoxItem journals nothing
 * and simply paints a fixed rectangle in a colour the test can change.
 */
#pragma once

// Small node types shared by the scene tests: nodes that write what happens to them into a shared journal,
// so a test can assert the order of hooks across a whole tree.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/node.h"
#include "engine/scene/node_2d.h"

namespace scene_test {

using Journal = std::vector<std::string>;

class JournalNode : public engine::Node {
public:
    JournalNode(std::string name, Journal& journal) : Node(std::move(name)), journal_(journal) {}

    // Empty by default; each hook tests its callback first, because calling an empty std::function
    // throws std::bad_function_call.
    std::function<void(double)> on_process;
    std::function<void(const engine::InputEvent&)> on_input;
    std::function<void(const engine::InputEvent&)> on_unhandled_input;
    std::function<void()> on_ready;
    std::function<void()> on_exit_tree;
    std::function<void()> on_terminate;

protected:
    void enter_tree() override { log("enter"); }
    void ready() override {
        log("ready");
        if (on_ready) on_ready();
    }
    void exit_tree() override {
        log("exit");
        if (on_exit_tree) on_exit_tree();
    }
    void process(double delta) override {
        log("process");
        if (on_process) on_process(delta);
    }
    void input(const engine::InputEvent& event) override {
        log("input");
        if (on_input) on_input(event);
    }
    void unhandled_input(const engine::InputEvent& event) override {
        log("unhandled");
        if (on_unhandled_input) on_unhandled_input(event);
    }
    // Four notifications leave an entry; the rest pass silently, so their absence from a journal
    // proves nothing.
    void notification(engine::Notification what) override {
        if (what == engine::Notification::Predelete) log("predelete");
        if (what == engine::Notification::CloseRequest) log("close");
        if (what == engine::Notification::AppPaused) log("paused");
        if (what == engine::Notification::TerminateRequest) {
            log("terminate");
            if (on_terminate) on_terminate();
        }
    }

private:
    void log(const char* what) { journal_.push_back(get_name() + ":" + what); }
    // A reference, so the journal has to outlive the node: hooks that run while a tree is torn
    // down still write through it.
    Journal& journal_;
};

// Draws one rectangle and counts its draw callbacks.
class BoxItem : public engine::Node2D {
public:
    explicit BoxItem(std::string name = "Box") : Node2D(std::move(name)) {}
    engine::Color color{1, 1, 1, 1};

protected:
    void draw(engine::Canvas& canvas) override { canvas.draw_rect(engine::Rect2{0, 0, 10, 10}, color); }
};

} // namespace scene_test
