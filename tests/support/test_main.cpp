// Every test suite starts here: no test may need a display or a sound card, and each finds the baked
// assets of its own build tree unless told otherwise.

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VELMORA_DATA_ROOT", VELMORA_DATA_ROOT, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
