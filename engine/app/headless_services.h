#pragma once

// The stand-ins a run without a window hands the game in place of the platform's services: a window mode
// that only remembers what was asked, and a clipboard that keeps its text in memory. Tests read back what
// the game asked of them.

#include <string>

#include "engine/scene/app_services.h"

namespace engine {

class RecordedWindowMode final : public WindowModeControl {
public:
    WindowMode get_window_mode() const override { return mode_; }
    void set_window_mode(WindowMode mode) override {
        if (mode == mode_) return;
        mode_ = mode;
        ++change_count_;
    }
    // How many requests changed the mode (a request for the mode in force is no change, as on a window).
    int get_change_count() const { return change_count_; }

private:
    WindowMode mode_ = WindowMode::Windowed;
    int change_count_ = 0;
};

class MemoryClipboard final : public Clipboard {
public:
    void set_text(const std::string& text) override { text_ = text; }
    std::string get_text() const override { return text_; }

private:
    std::string text_;
};

} // namespace engine
