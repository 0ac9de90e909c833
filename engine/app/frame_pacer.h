#pragma once

// Keeps a still screen cheap. The window app steps the tree every frame (timers, tweens and the game's
// rules need it), but renders and presents only when the picture would differ from the one on screen, and
// otherwise sleeps until the next frame is due, so an idle title costs next to nothing. Whether the picture
// changed is read off what the renderer would draw, not off which setter ran: a new recording, any item
// moved, tinted, shown, hidden, reordered or clipped (a camera pan moves every world item), or a texture
// whose pixels changed all make the queue differ from the last one presented.

#include <cstdint>
#include <vector>

#include "engine/render/render_item.h"

namespace engine {

class FramePacer {
public:
    static constexpr double DEFAULT_REFRESH_HZ = 60.0;

    // The display's refresh rate; anything not above zero (unknown) paces at 60 per second.
    explicit FramePacer(double refresh_hz = DEFAULT_REFRESH_HZ) { set_refresh_rate(refresh_hz); }
    void set_refresh_rate(double refresh_hz);
    double get_frame_period() const { return period_; }

    // `recording_serial` is the tree's count of recordings so far (SceneTree::get_recording_serial).
    bool needs_render(const RenderQueue& queue, std::uint64_t recording_serial) const;
    // The picture just presented, which the next frames compare against.
    void presented(const RenderQueue& queue, std::uint64_t recording_serial);
    // The window's contents are gone or stale (exposed, resized, the renderer reset): draw the next frame.
    void invalidate() { valid_ = false; }

    // Whole milliseconds the loop may sleep, `elapsed` seconds into a frame, before the next one is due;
    // 0 once it is due. Rounded down, so pacing never makes a frame late.
    int wait_msec(double elapsed) const;

private:
    // Pixel versions of every texture the queue draws, folded into one value.
    static std::uint64_t texture_fingerprint(const RenderQueue& queue);

    double period_ = 1.0 / DEFAULT_REFRESH_HZ;
    RenderQueue shown_;
    std::uint64_t shown_serial_ = 0;
    std::uint64_t shown_textures_ = 0;
    bool valid_ = false;
};

} // namespace engine
