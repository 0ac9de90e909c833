#pragma once

// The editions of the game a build is made for, and whether it is a developer's debug build, fixed by the
// build's options. Code that differs by edition receives one of these as a value, so tests can try every
// edition and a player has no switch to flip at run time.

namespace engine {

struct FeatureFlags {
    bool taptap_pc = false;
    bool android = false;
    bool ios = false;
    bool taptap_apk = false;
    bool tapplay = false;
    bool login_free_test = false;
    // A developer's build: the debug tools a player never sees show.
    bool debug_build = false;

    constexpr bool operator==(const FeatureFlags&) const = default;

    // The flags this binary was built with.
    static FeatureFlags from_build();
};

} // namespace engine
