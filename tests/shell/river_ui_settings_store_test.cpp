/*
 * Checks RiverUISettingsStore along the path a setting takes: raw JSON or a record is cleaned,
 * saved to and loaded from a file, then applied to the audio bus and the window. The fixture gives
 * each test its own folder, a store rooted there, an audio server on a fake backend and a window
 * that counts mode changes. Cleaning and loading run through tables of rows, and applying goes
 * through a bundle of services that points back at the fixture's members. Loads that fail still
 * return the defaults, so the tests read last_error() to tell a missing file from an unreadable or
 * damaged one.
 */
#include "game/shell/river_ui_settings_store.h"

#include "engine/audio/audio_server.h"
#include "engine/audio/fake_audio_backend.h"
#include "engine/core/files.h"
#include "engine/scene/app_services.h"
#include "tests/shell/settings_record_printer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::string_view_literals;

// mkdtemp replaces the six X characters in place, so the pattern has to be a writable string and
// holds the real path afterwards. A failure is recorded without leaving the function, because the
// caller is a member initializer that needs a path back.
fs::path make_temporary_folder() {
    std::string pattern = testing::TempDir() + "velmora_settings_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
    return pattern;
}

// Both Android flags are set together. The iOS flag is set by hand in the one test that needs it.
engine::FeatureFlags phone_flags() {
    engine::FeatureFlags flags;
    flags.android = true;
    flags.taptap_apk = true;
    return flags;
}

// Counts each call to set_window_mode, even one that asks for the mode already set, so a needless
// call shows up in the tests. Tests may assign mode directly to pose as a change made by the user,
// and that leaves the count alone.
class RecordingWindow final : public engine::WindowModeControl {
public:
    engine::WindowMode get_window_mode() const override { return mode; }
    void set_window_mode(engine::WindowMode wanted) override {
        ++changes;
        mode = wanted;
    }

    engine::WindowMode mode = engine::WindowMode::Windowed;
    int changes = 0;
};

class SettingsStore : public testing::Test {
protected:
    ~SettingsStore() override {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the next line loads it. Binary mode and the default truncation make the file
    // hold exactly this text.
    void write_file(const std::string& text) const { std::ofstream(store.DEFAULT_PATH, std::ios::binary) << text; }
    std::string file_text() const {
        // The limit is 1 << 24 bytes, 16 MiB. A failed read turns into a marker text that matches
        // no expected content, so the comparison fails with a readable message.
        return engine::read_all(store.DEFAULT_PATH, std::size_t{1} << 24).value_or("<unreadable>");
    }

    // Services of a desktop with a window; `display` "headless" poses as a run without one.
    engine::AppServices services(const char* display = "x11") {
        // Values not set here keep their defaults; the tests tell a desktop from a headless run by
        // display_server alone.
        engine::OsInfo::Values values;
        values.display_server = display;
        engine::AppServices result;
        // The bundle holds plain pointers to fixture members, so it must not outlive the test that
        // asked for it.
        result.audio = &audio;
        result.window = &window;
        result.os = engine::OsInfo(values);
        return result;
    }

    // Members are initialised in the order they are declared, and the store is built from this
    // path, so folder has to stay above store.
    const fs::path folder = make_temporary_folder();
    RiverUISettingsStore store{folder, engine::FeatureFlags{}};
    engine::AudioServer audio{std::make_shared<engine::FakeAudioBackend>()};
    RecordingWindow window;
};

// Checks nothing, so tests can also build records that no store would hand out, such as a volume
// of 1000 or a mode called "tiled".
SettingsRecord record(int volume, const char* window_mode, const char* ui_scale) {
    return SettingsRecord{volume, window_mode, ui_scale};
}

// -- Sanitising ------------------------------------------------------------------------------------

struct SanitizeCase {
    const char* name;
    const char* file; // the value as JSON text
    SettingsRecord expected;
};

// A row that names one key expects the defaults 80, "windowed" and "standard" for the rest. A
// number out of range goes to the nearer end, while a value of the wrong kind falls back to its
// default: 150 gives 100, but true gives 80. The extreme numbers guard the conversion.
// 18446744073709551615 is 2^64 - 1, which would become -1 in a signed 64-bit integer and end up as
// 0 instead of 100, and casting 1e300 to an integer before limiting it is undefined behaviour.
const SanitizeCase SANITIZE_CASES[] = {
        {"empty object gives the defaults", "{}", record(80, "windowed", "standard")},
        {"a fraction is cut toward zero", R"({"master_volume": 35.9})", record(35, "windowed", "standard")},
        {"too loud is capped", R"({"master_volume": 150})", record(100, "windowed", "standard")},
        {"below zero is zero", R"({"master_volume": -5})", record(0, "windowed", "standard")},
        {"a small negative fraction is zero", R"({"master_volume": -0.5})", record(0, "windowed", "standard")},
        {"a huge real is capped, not overflowed", R"({"master_volume": 1e300})", record(100, "windowed", "standard")},
        {"a huge negative real is zero", R"({"master_volume": -1e300})", record(0, "windowed", "standard")},
        {"the largest whole number is capped", R"({"master_volume": 18446744073709551615})",
         record(100, "windowed", "standard")},
        {"the smallest whole number is zero", R"({"master_volume": -9223372036854775808})",
         record(0, "windowed", "standard")},
        {"a text of digits is read", R"({"master_volume": " 42 "})", record(42, "windowed", "standard")},
        {"a text of a fraction is cut", R"({"master_volume": "12.75"})", record(12, "windowed", "standard")},
        {"a text of NaN is the default", R"({"master_volume": "nan"})", record(80, "windowed", "standard")},
        {"a text of infinity is the default", R"({"master_volume": "inf"})", record(80, "windowed", "standard")},
        {"a word is the default", R"({"master_volume": "loud"})", record(80, "windowed", "standard")},
        {"null is the default", R"({"master_volume": null})", record(80, "windowed", "standard")},
        {"a list is the default", R"({"master_volume": [50]})", record(80, "windowed", "standard")},
        {"an object is the default", R"({"master_volume": {"v": 50}})", record(80, "windowed", "standard")},
        {"a bool is the default", R"({"master_volume": true})", record(80, "windowed", "standard")},
        {"fullscreen is kept", R"({"window_mode": "fullscreen"})", record(80, "fullscreen", "standard")},
        {"case counts in the window mode", R"({"window_mode": "Fullscreen"})", record(80, "windowed", "standard")},
        {"spaces count in the window mode", R"({"window_mode": " fullscreen"})", record(80, "windowed", "standard")},
        {"maximised is no stored mode", R"({"window_mode": "maximized"})", record(80, "windowed", "standard")},
        {"a number is no window mode", R"({"window_mode": 1})", record(80, "windowed", "standard")},
        {"compact is kept", R"({"ui_scale": "compact"})", record(80, "windowed", "compact")},
        {"large is kept", R"({"ui_scale": "large"})", record(80, "windowed", "large")},
        {"an unknown scale is standard", R"({"ui_scale": "huge"})", record(80, "windowed", "standard")},
        {"a list is no scale", R"({"ui_scale": ["large"]})", record(80, "windowed", "standard")},
        {"extra keys are dropped", R"({"master_volume": 60, "language": "en", "ui_scale": "large"})",
         record(60, "windowed", "large")},
        {"a list is no record", "[35, \"fullscreen\", \"large\"]", record(80, "windowed", "standard")},
        {"a number is no record", "35", record(80, "windowed", "standard")},
};

TEST_F(SettingsStore, SanitizingMendsEveryBadValue) {
    for (const SanitizeCase& row : SANITIZE_CASES) {
        SCOPED_TRACE(row.name);
        const json value = json::parse(row.file, nullptr, false);
        // With exceptions turned off, a mistyped row parses to a discarded value. Stopping here
        // keeps such a row from passing merely because bad input also yields the defaults.
        ASSERT_FALSE(value.is_discarded());
        EXPECT_EQ(store.sanitize_settings(value), row.expected);
    }
}

// On a phone the volume comes from the input while the mode and the scale are overridden, even
// when the input names valid ones.
TEST_F(SettingsStore, PhoneEditionsAlwaysFillTheScreenAtTheStandardScale) {
    const RiverUISettingsStore phone(folder, phone_flags());
    EXPECT_EQ(phone.sanitize_settings(json::parse(R"({"master_volume": 35, "window_mode": "windowed",
                                                     "ui_scale": "large"})")),
              record(35, "fullscreen", "standard"));
    // A default-made json is null, so the override has to hold when there is no object to read as
    // well.
    EXPECT_EQ(phone.sanitize_settings(json()), record(80, "fullscreen", "standard"));
    engine::FeatureFlags ios;
    ios.ios = true;
    // This input is a record, not JSON, so the override must cover both ways into
    // sanitize_settings.
    EXPECT_EQ(RiverUISettingsStore(folder, ios).sanitize_settings(record(20, "windowed", "compact")),
              record(20, "fullscreen", "standard"));
    // The plain defaults carry no override.
    EXPECT_EQ(RiverUISettingsStore::default_settings(), record(80, "windowed", "standard"));
}

TEST_F(SettingsStore, ARecordOutOfRangeIsMendedLikeAFile) {
    EXPECT_EQ(store.sanitize_settings(record(1000, "tiled", "")), record(100, "windowed", "standard"));
    // A bad volume does not drag its neighbours down: -1 becomes 0 while the valid mode and scale
    // stay.
    EXPECT_EQ(store.sanitize_settings(record(-1, "fullscreen", "compact")), record(0, "fullscreen", "compact"));
}

// -- Loading and saving ----------------------------------------------------------------------------

TEST_F(SettingsStore, SavedSettingsComeBackInTheFileFormat) {
    ASSERT_TRUE(store.save_settings(record(35, "fullscreen", "large")));
    EXPECT_EQ(store.last_error(), "");
    // The text is compared byte for byte: tab indents, no newline at the end, and keys in
    // alphabetical order, as nlohmann's default object sorts them. Another indent or an
    // insertion-ordered JSON type would fail here.
    EXPECT_EQ(file_text(),
              "{\n\t\"master_volume\": 35,\n\t\"ui_scale\": \"large\",\n\t\"window_mode\": \"fullscreen\"\n}");
    EXPECT_EQ(store.load_settings(), record(35, "fullscreen", "large"));
    EXPECT_EQ(store.last_error(), "");
}

TEST_F(SettingsStore, SavingWritesTheSanitisedRecord) {
    ASSERT_TRUE(store.save_settings(record(400, "borderless", "tiny")));
    // Comparing parsed values leaves key order and spacing out of it. All three inputs are bad:
    // 400 is capped to 100, and the unknown names fall back to their defaults.
    EXPECT_EQ(json::parse(file_text()),
              json({{"master_volume", 100}, {"window_mode", "windowed"}, {"ui_scale", "standard"}}));
}

struct LoadCase {
    const char* name;
    // A view with its own length, because one row has a NUL byte in the middle and a C string
    // would end there.
    std::string_view text;
    SettingsRecord expected;
    const char* error;
};

// The rows draw the line between mending and damage. A JSON object with bad values is mended
// silently, while text that is no JSON object gives the defaults and a message. 1e999 exceeds the
// range of a double, so the parser itself rejects it, whereas 1e300 in the cleaning table parses
// and is capped. In the NUL row the first two bytes alone would be a valid empty object, so it
// passes only if the bytes after the NUL are looked at too.
const LoadCase LOAD_CASES[] = {
        {"a valid file", R"({"master_volume": 10, "window_mode": "fullscreen", "ui_scale": "compact"})",
         record(10, "fullscreen", "compact"), ""},
        {"values out of range are mended without an error", R"({"master_volume": 900, "ui_scale": 3})",
         record(100, "windowed", "standard"), ""},
        {"a JSON array", "[1, 2, 3]", record(80, "windowed", "standard"), "设置文件内容损坏，已恢复默认值"},
        {"broken text", "{\"master_volume\": 3", record(80, "windowed", "standard"), "设置文件内容损坏，已恢复默认值"},
        {"a number past any real", R"({"master_volume": 1e999})", record(80, "windowed", "standard"),
         "设置文件内容损坏，已恢复默认值"},
        {"an empty file", "", record(80, "windowed", "standard"), "设置文件内容损坏，已恢复默认值"},
        {"a NUL byte before more text", "{}\0{\"master_volume\": 5}"sv, record(80, "windowed", "standard"),
         "设置文件内容损坏，已恢复默认值"},
};

TEST_F(SettingsStore, LoadingTellsWhatItFound) {
    for (const LoadCase& row : LOAD_CASES) {
        SCOPED_TRACE(row.name);
        write_file(std::string(row.text));
        EXPECT_EQ(store.load_settings(), row.expected);
        EXPECT_EQ(store.last_error(), row.error);
    }
}

// Loading returns defaults but writes nothing back, so the damaged bytes stay on disk until a save
// replaces them.
TEST_F(SettingsStore, ADamagedFileIsLeftForTheNextSave) {
    write_file("not json");
    EXPECT_EQ(store.load_settings(), record(80, "windowed", "standard"));
    EXPECT_EQ(file_text(), "not json");
}

TEST_F(SettingsStore, MissingFileGivesTheDefaultsWithoutAnError) {
    EXPECT_EQ(store.load_settings(), record(80, "windowed", "standard"));
    EXPECT_EQ(store.last_error(), "");
    // Loading must not create the file as a side effect.
    EXPECT_FALSE(engine::exists(store.DEFAULT_PATH));
}

TEST_F(SettingsStore, UnreadableFileGivesTheDefaults) {
    // A folder in the file's place exists but cannot be read as a file. Unlike removed read
    // permission, this also works when the tests run as root.
    fs::create_directory(store.DEFAULT_PATH);
    EXPECT_EQ(store.load_settings(), record(80, "windowed", "standard"));
    EXPECT_EQ(store.last_error(), "无法读取设置文件");
}

TEST_F(SettingsStore, AFileThatCannotBeMadeIsReportedAsNotWritten) {
    // The parent folder does not exist, and saving is expected to fail rather than create it.
    const fs::path nowhere = folder / "missing" / "settings.json";
    EXPECT_FALSE(store.save_settings(record(35, "windowed", "standard"), nowhere));
    EXPECT_EQ(store.last_error(), "无法写入设置文件");
    EXPECT_FALSE(engine::exists(nowhere));

    // A store without a user folder (persistence off) has nowhere to write.
    RiverUISettingsStore no_folder({}, engine::FeatureFlags{});
    EXPECT_FALSE(no_folder.save_settings(record(35, "windowed", "standard")));
    EXPECT_EQ(no_folder.last_error(), "无法写入设置文件");
    EXPECT_EQ(no_folder.load_settings(), record(80, "windowed", "standard"));
    // The earlier message came from the failed save. This load finds no file, which is no error,
    // and so has to clear it.
    EXPECT_EQ(no_folder.last_error(), "");
}

// Lowers the largest file this process may write, as a full disk would; root is not exempt.
class FileSizeLimit {
public:
    // The order matters. The old limit is read first so that it can be restored, and SIGXFSZ is
    // ignored before the limit drops, since its default action would end the process; ignored, it
    // lets the write fail with an error instead. Only the soft limit is lowered, because an
    // unprivileged process could not raise a lowered hard limit again.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        // The limit goes back up before the signal handler returns, so no write can meet the low
        // limit with the default action in force.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_handler_);
    }
    // A copy would restore the limit and the handler a second time, possibly in the middle of
    // another guard's life.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_handler_)(int) = nullptr;
};

TEST_F(SettingsStore, AFailedWriteIsReportedAndKeepsThePreviousFile) {
    ASSERT_TRUE(store.save_settings(record(35, "fullscreen", "large")));
    const std::string before = file_text();
    {
        // Eight bytes let a file be created but not hold the whole record, so the failure comes
        // while writing and carries a different message from a file that cannot be made. The limit
        // covers the whole process, so the block ends before anything else is written.
        FileSizeLimit limit(8);
        EXPECT_FALSE(store.save_settings(record(90, "windowed", "compact")));
    }
    EXPECT_EQ(store.last_error(), "写入设置失败");
    // The old content survives only if the new bytes never touch the file before they are
    // complete.
    EXPECT_EQ(file_text(), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary left";

    // With the limit gone the same record saves, which shows that the failed attempt left nothing
    // in the way.
    EXPECT_TRUE(store.save_settings(record(90, "windowed", "compact")));
    EXPECT_EQ(store.last_error(), "");
}

// -- Applying --------------------------------------------------------------------------------------

TEST_F(SettingsStore, VolumeSetsTheMasterBusInDecibels) {
    const engine::AppServices app = services();
    store.apply_runtime_settings(record(80, "windowed", "standard"), app);
    EXPECT_FALSE(audio.is_bus_mute(engine::AudioServer::MASTER_BUS));
    // The level is 20 * log10(volume / 100): 80 gives 20 * log10(0.8) = -1.938 dB, 1 gives -40 dB
    // and 100 gives 0 dB.
    EXPECT_NEAR(audio.get_bus_volume_db(engine::AudioServer::MASTER_BUS), -1.938, 0.001);

    store.apply_runtime_settings(record(1, "windowed", "standard"), app);
    EXPECT_NEAR(audio.get_bus_volume_db(engine::AudioServer::MASTER_BUS), -40.0, 0.001);

    store.apply_runtime_settings(record(100, "windowed", "standard"), app);
    EXPECT_NEAR(audio.get_bus_volume_db(engine::AudioServer::MASTER_BUS), 0.0, 0.001);
}

TEST_F(SettingsStore, ZeroMutesAndKeepsTheLevel) {
    const engine::AppServices app = services();
    store.apply_runtime_settings(record(50, "windowed", "standard"), app);
    const float level = audio.get_bus_volume_db(engine::AudioServer::MASTER_BUS);
    store.apply_runtime_settings(record(0, "windowed", "standard"), app);
    EXPECT_TRUE(audio.is_bus_mute(engine::AudioServer::MASTER_BUS));
    // Zero has no finite level in decibels, so silence is done by muting. The comparison is exact
    // because the level of about -6.02 dB from volume 50 must not be written at all.
    EXPECT_EQ(audio.get_bus_volume_db(engine::AudioServer::MASTER_BUS), level);
    store.apply_runtime_settings(record(1, "windowed", "standard"), app);
    EXPECT_FALSE(audio.is_bus_mute(engine::AudioServer::MASTER_BUS));
    EXPECT_NEAR(audio.get_bus_volume_db(engine::AudioServer::MASTER_BUS), -40.0, 0.001);
}

TEST_F(SettingsStore, WindowModeChangesOnlyWhenItDiffers) {
    const engine::AppServices app = services();
    store.apply_runtime_settings(record(80, "windowed", "standard"), app);
    // The fixture window starts windowed, so asking for "windowed" must not reach set_window_mode.
    EXPECT_EQ(window.changes, 0);
    store.apply_runtime_settings(record(80, "fullscreen", "standard"), app);
    EXPECT_EQ(window.mode, engine::WindowMode::Fullscreen);
    store.apply_runtime_settings(record(80, "fullscreen", "standard"), app);
    EXPECT_EQ(window.changes, 1);
    // A maximised window becomes an ordinary one.
    window.mode = engine::WindowMode::Maximized;
    store.apply_runtime_settings(record(80, "windowed", "standard"), app);
    EXPECT_EQ(window.mode, engine::WindowMode::Windowed);
    // Setting Maximized by hand is not counted, so the second change is the store's own call.
    EXPECT_EQ(window.changes, 2);
}

TEST_F(SettingsStore, WithoutADisplayOnlyTheVolumeApplies) {
    // The bundle still carries a window, so the display server's name is what keeps the mode from
    // being applied.
    store.apply_runtime_settings(record(0, "fullscreen", "standard"), services("headless"));
    EXPECT_TRUE(audio.is_bus_mute(engine::AudioServer::MASTER_BUS));
    EXPECT_EQ(window.changes, 0);
}

TEST_F(SettingsStore, PhonesGoFullscreenEvenFromTheDefaults) {
    RiverUISettingsStore phone(folder, phone_flags());
    // A missing file gives the plain defaults, as on a desktop; applying them still fills the screen.
    EXPECT_EQ(phone.load_settings(folder / "none.json"), record(80, "windowed", "standard"));
    // The override has to happen while applying, since the record passed in says "windowed".
    phone.apply_runtime_settings(RiverUISettingsStore::default_settings(), services());
    EXPECT_EQ(window.mode, engine::WindowMode::Fullscreen);
}

TEST_F(SettingsStore, MissingServicesAreSkipped) {
    engine::AppServices none;
    // This bundle reports a display but has no window or audio server, so the display check alone
    // cannot keep the store off a null pointer. The test passes by getting through both calls.
    none.os = engine::OsInfo(engine::OsInfo::Values{"Linux", "x11"});
    store.apply_runtime_settings(record(0, "fullscreen", "large"), none);
    store.apply_runtime_settings(record(50, "fullscreen", "large"), engine::AppServices{});
    SUCCEED();
}

} // namespace
