#pragma once

// Composes and renders the two background tunes from fixed seeds: calm pastoral pieces in sections
// over a diatonic chord plan, with a seeded melody that comes back when its section does. The first is in
// a major key at about 90 BPM (plucked guitar and marimba over soft pads); the second is its gentler
// sibling in another key with a flute-like lead. Both fade in over a second and end on the tonic.

#include <vector>

class MusicComposer {
public:
    // Interleaved stereo at 44.1 kHz; track is 1 or 2.
    static std::vector<float> render(int track);
};
