// Whatever stands under the name of a file the game reads at start (the save, the settings, the start-up
// preferences) must neither hang the start nor exhaust memory: it is refused with the store's own text,
// and a thing that is not a plain file is still there, untouched, after the store tries to write.

#include "engine/core/feature_flags.h"
#include "game/model/river_game_model.h"
#include "game/model/river_save_store.h"
#include "game/platform/startup_preferences_record.h"
#include "game/shell/river_ui_settings_store.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

enum class Kind { pipe, device_link, folder, oversized, unopenable };

struct OddFile {
    const char* name;
    Kind kind;
    // What the save store says when it loads the thing, and what its summary says.
    const char* load_error;
    const char* summary_error;
};

// Over every cap: the save's 16 MiB and the settings' and preferences' 1 MiB.
constexpr std::uintmax_t OVERSIZED_BYTES = (std::uintmax_t{16} << 20) + 1;

// A settings or preferences file that would read well but for its size: its tail is made of blanks.
std::string padded(const std::string& text) { return text + std::string((std::size_t{1} << 20) + 1, ' '); }

void make(Kind kind, const fs::path& path, const std::string& plain_text) {
    switch (kind) {
    case Kind::pipe:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
    case Kind::device_link:
        fs::create_symlink("/dev/zero", path);
        break;
    case Kind::folder:
        fs::create_directory(path);
        break;
    case Kind::oversized: {
        std::ofstream(path, std::ios::binary) << padded(plain_text);
        // The save's cap is bigger than the text: the rest is a hole, nothing written.
        if (fs::file_size(path) < OVERSIZED_BYTES) fs::resize_file(path, OVERSIZED_BYTES);
        break;
    }
    case Kind::unopenable:
        // A link that leads to itself cannot be opened, not even by root, who reads any file mode.
        fs::create_symlink(path.filename(), path);
        break;
    }
}

// Still the thing the test put there: never replaced by a plain file.
bool untouched(Kind kind, const fs::path& path) {
    std::error_code ec;
    switch (kind) {
    case Kind::pipe:
        return fs::is_fifo(fs::symlink_status(path, ec));
    case Kind::device_link:
        return fs::is_symlink(fs::symlink_status(path, ec)) && fs::read_symlink(path, ec) == "/dev/zero";
    case Kind::folder:
        return fs::is_directory(fs::symlink_status(path, ec));
    case Kind::unopenable:
        return fs::is_symlink(fs::symlink_status(path, ec)) && fs::read_symlink(path, ec) == path.filename();
    case Kind::oversized:
        return true; // a plain file: a good save may replace it
    }
    return false;
}

const OddFile ODD_FILES[] = {
        {"pipe", Kind::pipe, "无法读取存档文件（错误 10）", "无法读取存档文件"},
        {"link_to_dev_zero", Kind::device_link, "无法读取存档文件（错误 10）", "无法读取存档文件"},
        {"folder", Kind::folder, "无法读取存档文件（错误 21）", "无法读取存档文件"},
        {"oversized", Kind::oversized, "存档文件过大", "存档文件过大"},
        {"link_to_itself", Kind::unopenable, "无法读取存档文件（错误 40）", "无法读取存档文件"},
};

class OddUserFile : public testing::TestWithParam<OddFile> {
protected:
    TempFolder folder;
};

} // namespace

TEST_P(OddUserFile, TheSaveStoreRefusesItAndKeepsIt) {
    const OddFile& odd = GetParam();
    RiverSaveStore store(folder.path());
    make(odd.kind, store.DEFAULT_PATH, "{}");

    const SaveSummaryRecord summary = store.read_summary();
    EXPECT_TRUE(summary.exists);
    EXPECT_FALSE(summary.valid);
    EXPECT_EQ(summary.error, odd.summary_error);

    RiverGameModel model;
    model.coins = 99;
    EXPECT_FALSE(store.load_model(model));
    EXPECT_EQ(store.last_error(), odd.load_error);
    EXPECT_EQ(model.coins, 99);

    if (odd.kind != Kind::oversized) {
        EXPECT_FALSE(store.save_model(model));
        EXPECT_TRUE(untouched(odd.kind, store.DEFAULT_PATH));
    }
}

TEST_P(OddUserFile, TheSettingsStoreFallsBackToTheDefaultsAndKeepsIt) {
    const OddFile& odd = GetParam();
    RiverUISettingsStore store(folder.path(), engine::FeatureFlags{});
    make(odd.kind, store.DEFAULT_PATH, R"({"master_volume": 20})");

    const SettingsRecord loaded = store.load_settings();
    EXPECT_EQ(loaded, store.default_settings());
    EXPECT_EQ(store.last_error(), "无法读取设置文件");

    SettingsRecord quieter = store.default_settings();
    quieter.master_volume = 10;
    if (odd.kind != Kind::oversized) {
        EXPECT_FALSE(store.save_settings(quieter));
        EXPECT_TRUE(untouched(odd.kind, store.DEFAULT_PATH));
    }
}

TEST_P(OddUserFile, TheStartupPreferencesReadAsUnsetAndKeepIt) {
    const OddFile& odd = GetParam();
    const fs::path path = folder.path() / "startup_preferences.cfg";
    make(odd.kind, path, "[privacy]\naccepted=true\n");

    EXPECT_EQ(StartupPreferencesRecord::load(path), StartupPreferencesRecord{});

    StartupPreferencesRecord consented;
    consented.privacy_accepted = true;
    if (odd.kind != Kind::oversized) {
        EXPECT_FALSE(consented.save(path));
        EXPECT_TRUE(untouched(odd.kind, path));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, OddUserFile, testing::ValuesIn(ODD_FILES),
                         [](const testing::TestParamInfo<OddFile>& kind) { return std::string(kind.param.name); });
