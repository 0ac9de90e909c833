// A picture or sound that does not load is named on stderr, once per path however often it is asked for.

#include "engine/audio/audio_server.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/render/data_root.h"
#include "engine/render/texture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

namespace {

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// Each load goes through a loader of its own, as a second screen or a new voice would: a loader's own
// memory of the failure cannot be what keeps the message to one.
bool load_picture(const std::string& root, const std::string& file) {
    engine::TextureCache cache(root);
    return cache.get(file) != nullptr;
}

bool load_sound(const std::string& root, const std::string& file) {
    engine::AudioServer audio(std::make_shared<engine::NullAudioBackend>(), root);
    return audio.load_stream(file) != nullptr;
}

struct Loader {
    const char* name;
    bool (*load)(const std::string& root, const std::string& file);
};

const Loader LOADERS[] = {{"picture", load_picture}, {"sound", load_sound}};

} // namespace

TEST(LoadReport, AFileThatDoesNotLoadIsNamedOnceAndAnotherOneToo) {
    TempFolder root;
    for (const Loader& loader : LOADERS) {
        const std::string first = std::string("missing_") + loader.name + "_one.png";
        const std::string second = std::string("missing_") + loader.name + "_two.png";
        testing::internal::CaptureStderr();
        for (int attempt = 0; attempt < 3; ++attempt) EXPECT_FALSE(loader.load(root.path().string(), first));
        EXPECT_FALSE(loader.load(root.path().string(), second));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(count_of(said, "cannot load " + (root.path() / first).string() + ": "), 1u) << loader.name << said;
        EXPECT_EQ(count_of(said, "cannot load " + (root.path() / second).string() + ": "), 1u) << loader.name << said;
        EXPECT_EQ(count_of(said, "\n"), 2u) << loader.name << said;
    }
}

TEST(LoadReport, BakedFilesLoadWithoutAWord) {
    struct Baked {
        const Loader& loader;
        const char* file;
    };
    const Baked baked[] = {{LOADERS[0], "assets/pixel/water_surface_base.png"},
                           {LOADERS[1], "assets/audio/river/click.wav"}};
    for (const Baked& b : baked) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(b.loader.load(engine::default_data_root(), b.file)) << b.file;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << b.file;
    }
}
