/*
 * Decides whether a queue would draw anything other than the picture last presented, and how long
 * the loop may sleep. presented() keeps a copy of the queue, the recording serial and a fold of
 * the texture versions, and needs_render() compares a new frame against those three. The two must
 * be given the same kind of serial, and a presentation that goes unreported leaves later frames
 * compared with an older picture.
 */
#include "engine/app/frame_pacer.h"

#include <cmath>

#include "engine/render/texture.h"

namespace engine {

namespace {

bool same_item(const RenderItem& a, const RenderItem& b) {
    // A clip left on an item whose has_clip is off is not compared, so it cannot force a redraw.
    return a.list == b.list && a.transform == b.transform && a.modulate == b.modulate && a.blend == b.blend &&
           a.filter == b.filter && a.has_clip == b.has_clip && (!a.has_clip || a.clip == b.clip);
}

std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    // splitmix64's finaliser: every input bit reaches every output bit, so two different sets of versions
    // practically never fold to the same value.
    hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    hash ^= hash >> 30;
    hash *= 0xbf58476d1ce4e5b9ull;
    hash ^= hash >> 27;
    hash *= 0x94d049bb133111ebull;
    hash ^= hash >> 31;
    return hash;
}

} // namespace

void FramePacer::set_refresh_rate(double refresh_hz) {
    // NaN fails the comparison; infinity would give a period of zero, so it also paces at the
    // default.
    period_ = 1.0 / (refresh_hz > 0.0 && std::isfinite(refresh_hz) ? refresh_hz : DEFAULT_REFRESH_HZ);
}

std::uint64_t FramePacer::texture_fingerprint(const RenderQueue& queue) {
    std::uint64_t hash = 0;
    for (const RenderItem& item : queue) {
        for (const DrawBatch& batch : item.list->batches()) {
            if (!batch.texture) continue;
            const TexturePixels& pixels = batch.texture->held_pixels();
            // The address goes in beside the version, so swapping in another texture at the same
            // version still changes the result.
            hash = mix(hash, reinterpret_cast<std::uintptr_t>(&pixels));
            hash = mix(hash, pixels.version);
        }
    }
    return hash;
}

bool FramePacer::needs_render(const RenderQueue& queue, std::uint64_t recording_serial) const {
    if (!valid_ || recording_serial != shown_serial_ || queue.size() != shown_.size()) return true;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (!same_item(queue[i], shown_[i])) return true;
    }
    // Comes last because it walks every batch; changed pixels leave the items themselves equal.
    return texture_fingerprint(queue) != shown_textures_;
}

void FramePacer::presented(const RenderQueue& queue, std::uint64_t recording_serial) {
    // Assigned into the kept vector, so once it has grown to the scene's size no frame allocates.
    shown_.assign(queue.begin(), queue.end());
    shown_serial_ = recording_serial;
    shown_textures_ = texture_fingerprint(queue);
    valid_ = true;
}

int FramePacer::wait_msec(double elapsed) const {
    const double remaining = period_ - elapsed;
    // Written as a negation so that NaN also returns 0 and never reaches the cast. At 60 Hz, 0.010
    // s into a frame leaves 6.67 ms, which becomes 6.
    if (!(remaining > 0.0)) return 0;
    return static_cast<int>(std::floor(remaining * 1000.0));
}

} // namespace engine
