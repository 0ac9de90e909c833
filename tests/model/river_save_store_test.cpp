/*
 * Checks that RiverSaveStore writes a RiverGameModel to a JSON file, reads it back unchanged, and
 * refuses bad files without touching the model or the file. Tests built on the SaveStore fixture
 * get their own temporary folder, a hand-set clock and a store over both. They usually plant or
 * save a file, call the store, then compare the result, last_error(), the raw bytes and the folder
 * listing. Parameterised suites run the same checks over tables of unreadable files, damaged saves
 * and failing writes. Later tests cover keeping a damaged save aside before it is written over,
 * and telling a full disk from other write failures.
 */
#include "game/model/river_save_store.h"

#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "game/model/river_game_model.h"
#include "tests/model/change_counter.h"
#include "tests/support/full_disk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr std::int64_t SAVE_MOMENT = 1700000000; // 2023-11-14 22:13:20 UTC

fs::path make_temporary_folder() {
    std::string pattern = testing::TempDir() + "velmora_save_XXXXXX";
    // mkdtemp fills in the six X's in place, so the pattern has to be a writable string.
    // ADD_FAILURE is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a path; the test is marked failed but carries on.
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
    return pattern;
}

class SaveStore : public testing::Test {
protected:
    // Removal uses the error_code overload because an exception leaving a destructor would end the
    // whole test program.
    ~SaveStore() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Truncates whatever was there and writes the bytes unchanged, including embedded NULs. The
    // stream is a temporary, so the file is flushed and closed by the end of the statement and can
    // be read straight after.
    void write_file(const std::string& text) const { std::ofstream(store.DEFAULT_PATH, std::ios::binary) << text; }
    // A failed read turns into the marker text, so a comparison fails with a readable message
    // instead of throwing.
    std::string file_text() const {
        return engine::read_all(store.DEFAULT_PATH, std::size_t{1} << 24).value_or("<unreadable>");
    }
    // Directory iteration has no defined order, so the names are sorted to let tests list the
    // exact contents with ElementsAre. Subfolders are named but not entered.
    std::vector<std::string> folder_entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are built in the order they are declared, and the store takes both the folder and
    // the clock's address. Keep the store last; it is then also destroyed before the clock it
    // points to.
    const fs::path folder = make_temporary_folder();
    engine::ManualClock clock{0, SAVE_MOMENT};
    RiverSaveStore store{folder, &clock};
};

// The file's own time, as the system would have set it when it was last written.
void set_written_at(const fs::path& path, std::int64_t unix_seconds) {
    // last_write_time works in the file clock, whose epoch need not be the Unix one, so the
    // seconds are converted through the system clock first.
    const std::chrono::sys_seconds moment{std::chrono::seconds{unix_seconds}};
    fs::last_write_time(path, std::chrono::file_clock::from_sys(moment));
}

std::string text_of(const fs::path& path) {
    return engine::read_all(path, std::size_t{16} << 20).value_or("<unreadable>");
}

// Lowers the largest file this process may write, so a save fails halfway as on a full disk; root is not
// exempt from it. The signal the kernel sends instead of the write is ignored while it holds.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // The old limits are read first, both as the base for the lowered copy and for the
        // destructor to put back.
        getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process. With it ignored, the oversized write fails with
        // EFBIG instead, so this has to come before the limit is lowered.
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        // Only the soft limit changes. The hard limit stays where it was, so the destructor may
        // raise the soft one again without privileges.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        // The limit goes back before the signal handler does; the other way round there would be a
        // moment when a large write could end the process.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_handler_);
    }
    // The limit belongs to the whole process, and a copy would restore it a second time, possibly
    // while another object still relies on it being low.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_handler_)(int) = nullptr;
};

// The worked example of a small valley game.
void build_example(RiverGameModel& model) {
    model.coins = 456;
    model.total_caught = 31;
    model.inlet_level = 4;
    model.net_positions = {{600.0, 300.0}, {735.0, 360.0}};
    model.net_blockages = {72.0, 18.0};
    model.net_owned = true;
    model.rod_owned = true;
    model.rod_count = 3;
    model.rod_speed_level = 2;
    model.rod_quality_level = 4;
    // The levels sit in a map and the projects in a separate list, so a round trip has to bring
    // back both.
    model.ecology_project_levels = {{"reed_buffer", 3}, {"spawning_bed", 2}};
    model.ecology_projects = {"reed_buffer", "spawning_bed"};
}

} // namespace

// An absent file is treated differently by the two calls: loading fails with a message, while the
// summary just says that nothing exists and leaves its error empty.
TEST_F(SaveStore, MissingFileIsNotYetCreated) {
    RiverGameModel model;
    EXPECT_FALSE(store.load_model(model));
    EXPECT_EQ(store.last_error(), "尚未创建存档");
    const SaveSummaryRecord summary = store.read_summary();
    EXPECT_FALSE(summary.exists);
    EXPECT_FALSE(summary.valid);
    EXPECT_EQ(summary.error, "");
}

TEST_F(SaveStore, ExampleGameComesBackWithItsSummary) {
    RiverGameModel saved;
    build_example(saved);
    ASSERT_TRUE(store.save_model(saved)) << store.last_error();
    EXPECT_EQ(store.last_error(), "");

    RiverGameModel loaded;
    ChangeCounter changes(loaded);
    ASSERT_TRUE(store.load_model(loaded)) << store.last_error();
    // Loading fills many fields but must announce itself once, so listeners do not see a
    // half-loaded game.
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(loaded.coins, 456);
    EXPECT_EQ(loaded.inlet_level, 4);
    EXPECT_THAT(loaded.net_blockages, testing::ElementsAre(72.0, 18.0));
    EXPECT_EQ(loaded.rod_count, 3);
    EXPECT_EQ(loaded.rod_speed_level, 2);
    EXPECT_EQ(loaded.rod_quality_level, 4);
    EXPECT_EQ(loaded.ecology_project_level("reed_buffer"), 3);
    EXPECT_EQ(loaded.ecology_project_level("spawning_bed"), 2);
    // Comparing the whole dictionaries also covers the saved fields that are not checked by name
    // above.
    EXPECT_EQ(loaded.to_dict(), saved.to_dict());

    const SaveSummaryRecord summary = store.read_summary();
    EXPECT_TRUE(summary.exists);
    EXPECT_TRUE(summary.valid);
    EXPECT_EQ(summary.error, "");
    EXPECT_EQ(summary.coins, 456);
    EXPECT_EQ(summary.inlet_level, 4);
    EXPECT_EQ(summary.total_caught, 31);
    // build_example never sets this value; 30.0 is what a new model starts with.
    EXPECT_EQ(summary.ecology_value, 30.0);
    EXPECT_EQ(summary.saved_at_unix, SAVE_MOMENT);
    EXPECT_EQ(summary.saved_at_text, "2023-11-14 22:13");
    // A single entry shows that a successful save leaves no working file beside the real one.
    EXPECT_THAT(folder_entries(), testing::ElementsAre("savegame.json"));
}

TEST_F(SaveStore, FileIsTabIndentedWithSortedKeysAndWholeNumbers) {
    RiverGameModel model;
    model.coins = 456;
    ASSERT_TRUE(store.save_model(model));
    const std::string text = file_text();
    // Sorted keys put "model" first at the top level and "ad_boost_watersheds" first inside it.
    // The ending checked next follows from the same order, and there is no newline after the last
    // brace.
    EXPECT_TRUE(text.starts_with("{\n\t\"model\": {\n\t\t\"ad_boost_watersheds\": {},\n")) << text.substr(0, 80);
    EXPECT_TRUE(text.ends_with("\n\t\"saved_at_unix\": 1700000000,\n\t\"version\": 1\n}"))
            << text.substr(text.size() - 80);
    // Whole numbers are written without a decimal point, while a floating-point field keeps its
    // ".0" even when its value is whole.
    EXPECT_THAT(text, testing::HasSubstr("\n\t\t\"coins\": 456,\n"));
    EXPECT_THAT(text, testing::HasSubstr("\n\t\t\"ecology_value\": 30.0,\n"));

    std::vector<std::string> model_keys;
    // The pattern is a newline, exactly two tabs and a quote, which matches only the direct keys
    // of "model": top-level keys have one tab, and deeper ones have a third tab where the quote is
    // expected.
    for (std::size_t at = text.find("\n\t\t\""); at != std::string::npos; at = text.find("\n\t\t\"", at + 1)) {
        // The pattern is four characters long, so the key's name begins at at + 4 and runs to the
        // next quote.
        const std::size_t start = at + 4;
        model_keys.push_back(text.substr(start, text.find('"', start) - start));
    }
    // A field added to or dropped from the saved model changes this count, so it must be updated
    // together with the format.
    EXPECT_EQ(model_keys.size(), 70u);
    EXPECT_TRUE(std::is_sorted(model_keys.begin(), model_keys.end()));
}

struct BadFile {
    const char* name;
    // A std::string rather than a C string, because some rows contain NUL bytes that must reach
    // the file.
    std::string text;
    // Expected from both load_model and read_summary, which have to give the same reason for the
    // same file.
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name; without it, a
// failure would print the struct's raw bytes.
void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

// Uses WithParamInterface because TestWithParam would bring in testing::Test a second time beside
// the fixture's own.
class RefusedSaveFile : public SaveStore, public testing::WithParamInterface<BadFile> {};

TEST_P(RefusedSaveFile, LeavesModelAndFileAsTheyWere) {
    write_file(GetParam().text);
    RiverGameModel model;
    // A value that no row contains, so any partial load would show up as a changed coin count.
    model.coins = 99;
    ChangeCounter changes(model);

    EXPECT_FALSE(store.load_model(model));
    EXPECT_EQ(store.last_error(), GetParam().error);
    EXPECT_EQ(model.coins, 99);
    EXPECT_EQ(changes.count, 0);

    const SaveSummaryRecord summary = store.read_summary();
    EXPECT_TRUE(summary.exists);
    EXPECT_FALSE(summary.valid);
    EXPECT_EQ(summary.error, GetParam().error);
    // A refused file gives no figures at all, even where part of its text could have been read.
    EXPECT_EQ(summary.coins, 0);
    EXPECT_EQ(file_text(), GetParam().text);
}

// Rows fall into three groups by message: text that is not a whole JSON object, a version that is
// not the number 1, and a missing or non-object model. One bad value spoils the whole record: 0xC3
// followed by "(" is not valid UTF-8, and 1e400 is past the largest double, about 1.8e308. The s
// suffix keeps bytes after a NUL, and "\x7f" stands apart from "ELF" because E would be read as
// another hex digit.
INSTANTIATE_TEST_SUITE_P(
        DamagedOrForeign, RefusedSaveFile,
        testing::Values(BadFile{"not_json", "not json", "存档内容损坏"}, BadFile{"empty", "", "存档内容损坏"},
                        BadFile{"cut_short", "{\"version\": 1, \"model\": {\"coins\": 4", "存档内容损坏"},
                        BadFile{"a_list", "[1, 2]", "存档内容损坏"},
                        BadFile{"version_two", "{\"version\": 2, \"model\": {}}", "存档版本不兼容"},
                        BadFile{"no_version", "{\"model\": {}}", "存档版本不兼容"},
                        BadFile{"version_as_text", "{\"version\": \"1\", \"model\": {}}", "存档版本不兼容"},
                        BadFile{"no_model", "{\"version\": 1}", "存档缺少游戏数据"},
                        BadFile{"model_not_an_object", "{\"version\": 1, \"model\": [1]}", "存档缺少游戏数据"},
                        BadFile{"binary_junk",
                                "\x7f"
                                "ELF\x02\x01\x00\x00\xff\xfe{"s,
                                "存档内容损坏"},
                        BadFile{"text_not_utf8", "{\"version\": 1, \"model\": {\"last_ad_reward_id\": \"a\xc3\x28\"}}",
                                "存档内容损坏"},
                        BadFile{"lone_surrogate", "{\"version\": 1, \"model\": {\"last_ad_reward_id\": \"\\ud800\"}}",
                                "存档内容损坏"},
                        BadFile{"junk_after_the_record", "{\"version\": 1, \"model\": {}}\x00junk"s, "存档内容损坏"},
                        BadFile{"number_beyond_a_double", "{\"version\": 1, \"model\": {\"coins\": 1e400}}",
                                "存档内容损坏"}),
        [](const testing::TestParamInfo<BadFile>& row) { return std::string(row.param.name); });

TEST_F(SaveStore, SummaryReadsTheTopLevelWithItsOwnDefaults) {
    // Out-of-range values are pulled in rather than refused: inlet level 9 reads as 6 and coins of
    // -4 as 0, while milestone_index 40 passes through as it is. The missing ecology_value becomes
    // 55.0, not the 30.0 of a new model, and a save time of 0 counts as unknown.
    write_file(
            R"({"version": 1, "saved_at_unix": 0, "model": {"inlet_level": 9, "coins": -4, "milestone_index": 40}})");
    const SaveSummaryRecord summary = store.read_summary();
    EXPECT_TRUE(summary.valid);
    EXPECT_EQ(summary.saved_at_text, "未知时间");
    EXPECT_EQ(summary.ecology_value, 55.0);
    EXPECT_EQ(summary.inlet_level, 6);
    EXPECT_EQ(summary.coins, 0);
    EXPECT_EQ(summary.milestone_index, 40);

    // Here the upper bound on ecology_value applies, 140 becoming 100, and the absent inlet level
    // reads as 1.
    write_file(R"({"version": 1, "model": {"ecology_value": 140, "rare_caught": 3}})");
    const SaveSummaryRecord other = store.read_summary();
    EXPECT_EQ(other.saved_at_unix, 0);
    EXPECT_EQ(other.saved_at_text, "未知时间");
    EXPECT_EQ(other.ecology_value, 100.0);
    EXPECT_EQ(other.rare_caught, 3);
    EXPECT_EQ(other.inlet_level, 1);

    // Beyond the year 9999 the date cannot be shown.
    for (const char* moment : {"253402300799", "253402300800", "9223372036854775807", "1e300"}) {
        // Each moment is pasted in as bare JSON. The first is the last second of the year 9999 and
        // the second is one later; the third is the largest signed 64-bit integer, and 1e300 fits
        // no integer type. The file remains valid each time and only the date text gives way.
        write_file(std::string(R"({"version": 1, "model": {}, "saved_at_unix": )") + moment + "}");
        const SaveSummaryRecord far = store.read_summary();
        EXPECT_TRUE(far.valid) << moment;
        EXPECT_EQ(far.saved_at_text, std::string(moment) == "253402300799" ? "9999-12-31 23:59" : "未知时间") << moment;
    }
}

// Growing the file leaves a good save at its start followed by zeros. Parsed, that would be
// reported as damaged content, like the row with junk after the record; the separate "too large"
// message shows that the size is checked first.
TEST_F(SaveStore, FileFarTooLargeIsRefusedUnread) {
    RiverGameModel saved;
    saved.coins = 10;
    ASSERT_TRUE(store.save_model(saved));
    // A sparse gigabyte: reading it whole would take that much memory.
    fs::resize_file(store.DEFAULT_PATH, std::uintmax_t{1} << 30);
    RiverGameModel model;
    model.coins = 99;
    ChangeCounter changes(model);

    EXPECT_FALSE(store.load_model(model));
    EXPECT_EQ(store.last_error(), "存档文件过大");
    EXPECT_EQ(model.coins, 99);
    EXPECT_EQ(changes.count, 0);
    const SaveSummaryRecord summary = store.read_summary();
    EXPECT_TRUE(summary.exists);
    EXPECT_FALSE(summary.valid);
    EXPECT_EQ(summary.error, "存档文件过大");
    EXPECT_EQ(fs::file_size(store.DEFAULT_PATH), std::uintmax_t{1} << 30);
}

TEST_F(SaveStore, FailedWriteKeepsThePreviousSave) {
    RiverGameModel model;
    model.coins = 10;
    ASSERT_TRUE(store.save_model(model));
    const std::string before = file_text();

    model.coins = 20;
    // Declared outside the block so that the result is checked after the limit is lifted. While it
    // holds, any large file this process writes, a test report included, would be cut off as well.
    bool saved = true;
    {
        // A save with its seventy model keys is far longer than 64 bytes, so the write starts and
        // then fails partway.
        FileSizeLimit limit(64);
        saved = store.save_model(model);
    }
    EXPECT_FALSE(saved);
    // The number is the system's own: the file grew past its size limit.
    EXPECT_EQ(store.last_error(), "写入存档失败（错误 " + std::to_string(EFBIG) + "）");
    // The old save must be unchanged to the byte, and the listing shows that the half-written data
    // was cleaned away.
    EXPECT_EQ(file_text(), before);
    EXPECT_THAT(folder_entries(), testing::ElementsAre("savegame.json"));

    RiverGameModel loaded;
    ASSERT_TRUE(store.load_model(loaded));
    EXPECT_EQ(loaded.coins, 10);
    // A successful load clears the message left by the failed save.
    EXPECT_EQ(store.last_error(), "");
}

TEST_F(SaveStore, SaveOverAFolderFailsAndTheNextGoodSaveClearsTheError) {
    RiverGameModel model;
    const fs::path blocked = folder / "blocked.json";
    fs::create_directory(blocked);
    // Something inside makes the folder non-empty, so it can neither be replaced by a file nor
    // removed as an empty folder.
    fs::create_directory(blocked / "inside");
    EXPECT_FALSE(store.save_model(model, blocked));
    EXPECT_THAT(store.last_error(), testing::StartsWith("写入存档失败（错误 "));
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));

    // A summary looks without judging; it leaves the last failure for the caller to read.
    (void)store.read_summary();
    EXPECT_FALSE(store.last_error().empty());
    EXPECT_TRUE(store.save_model(model));
    EXPECT_EQ(store.last_error(), "");
    // Neither the failed save nor the good one leaves a working file behind.
    EXPECT_THAT(folder_entries(), testing::ElementsAre("blocked.json", "savegame.json"));
}

TEST_F(SaveStore, SaveBelowAFileCannotCreateIt) {
    write_file("{}");
    RiverGameModel model;
    // The parent of this path is a regular file, so nothing can be created below it. The second
    // attempt uses folder / "", which ends in a separator and has no file name. Both fail at
    // creating the file, which has a different message from a failure while writing.
    EXPECT_FALSE(store.save_model(model, store.DEFAULT_PATH / "savegame.json"));
    EXPECT_THAT(store.last_error(), testing::StartsWith("无法创建存档文件（错误 "));
    EXPECT_FALSE(store.save_model(model, folder / ""));
    EXPECT_THAT(store.last_error(), testing::StartsWith("无法创建存档文件（错误 "));
    EXPECT_EQ(file_text(), "{}");
}

TEST_F(SaveStore, UnreadableFileIsReportedWithoutTouchingIt) {
    // A folder in the save's place exists but cannot be read as a file. The load error carries the
    // system's number, while the summary gives the same reason without it.
    fs::create_directory(store.DEFAULT_PATH);
    RiverGameModel model;
    model.coins = 99;
    EXPECT_FALSE(store.load_model(model));
    EXPECT_THAT(store.last_error(), testing::StartsWith("无法读取存档文件（错误 "));
    EXPECT_EQ(model.coins, 99);
    const SaveSummaryRecord summary = store.read_summary();
    EXPECT_TRUE(summary.exists);
    EXPECT_FALSE(summary.valid);
    EXPECT_EQ(summary.error, "无法读取存档文件");
    EXPECT_TRUE(fs::is_directory(store.DEFAULT_PATH));
}

TEST_F(SaveStore, SaveCreatesAMissingUserFolder) {
    // Two levels of the path are missing, and both must be there once the save has succeeded.
    RiverSaveStore writer(folder / "new" / "velmora", &clock);
    RiverGameModel model;
    EXPECT_TRUE(writer.save_model(model)) << writer.last_error();
    EXPECT_TRUE(engine::exists(folder / "new" / "velmora" / "savegame.json"));
}

TEST_F(SaveStore, DefaultPathIsTheSaveInTheUserFolderOfTheEnvironment) {
    const char* previous = std::getenv("VELMORA_USER_DIR");
    // Copied at once, because the pointer from getenv may stop being valid after setenv changes
    // the same variable.
    const std::string kept = previous != nullptr ? previous : "";
    setenv("VELMORA_USER_DIR", folder.c_str(), 1);
    // The store takes its path from the environment while being built, so the variable can be put
    // back before the check, and a failing check cannot leave it changed for other tests.
    const RiverSaveStore from_environment;
    if (previous != nullptr) {
        setenv("VELMORA_USER_DIR", kept.c_str(), 1);
    } else {
        unsetenv("VELMORA_USER_DIR");
    }
    EXPECT_EQ(from_environment.DEFAULT_PATH, folder / "savegame.json");
}

TEST_F(SaveStore, EveryWatershedSurvivesTheFile) {
    const std::vector<std::string> chain = {"valley_stream", "forest_bend", "snow_source", "stone_gorge",
                                            "wetland_reach"};
    RiverGameModel model;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        // Each round saves different figures: levels run 2, 3, 4, 5, 2 and coins 100 to 500. A
        // load that returned an earlier round's state would not match.
        model.inlet_level = 2 + static_cast<int>(i % 4);
        model.coins = 100 * static_cast<std::int64_t>(i + 1);
        ASSERT_TRUE(store.save_model(model));
        RiverGameModel loaded;
        ASSERT_TRUE(store.load_model(loaded));
        EXPECT_EQ(loaded.current_watershed_id, chain[i]);
        EXPECT_EQ(loaded.to_dict(), model.to_dict()) << chain[i];
        // The last watershed has no successor, so the loop leaves before chain[i + 1] would run
        // past the end.
        if (i + 1 == chain.size()) break;
        // Finishing the milestones and beating the boss prepare the switch, which the test
        // requires to succeed. Later rounds therefore save a game that has already left watersheds
        // behind.
        model.milestone_index = model.milestone_count();
        model.record_boss_defeated(0);
        ASSERT_TRUE(model.switch_watershed(chain[i + 1]));
    }
}

TEST_F(SaveStore, TextThatIsNotUtf8IsSavedWithReplacementsInsteadOfFailing) {
    RiverGameModel model;
    // 0xFF can never occur in UTF-8. Written as it is, it would make a file that load_model
    // refuses, so saving puts U+FFFD in its place, the bytes EF BF BD expected below.
    model.last_ad_reward_id = "ad-\xff";
    model.coins = 7;
    ASSERT_TRUE(store.save_model(model)) << store.last_error();
    RiverGameModel loaded;
    ASSERT_TRUE(store.load_model(loaded));
    EXPECT_EQ(loaded.coins, 7);
    EXPECT_EQ(loaded.last_ad_reward_id, "ad-\xef\xbf\xbd");
}

TEST_F(SaveStore, SavingALoadedGameWritesTheSameFileByteForByte) {
    // A game played in two watersheds, its research built out of table order, an odd fish-king weight, and a
    // watershed and an ad boost of a newer game that this one keeps without knowing them.
    RiverGameModel model;
    model.load_from_dict(nlohmann::json{{"watershed_states", {{"moon_lake", {{"milestone_index", 3}}}}},
                                        {"ad_boost_watersheds", {{"moon_lake", true}}}});
    model.coins = 1000000;
    model.ecology_value = 100.0;
    // Built twice with another project in between: the second build raises the level but adds no
    // second entry, so the order stays spawning_bed, reed_buffer.
    ASSERT_TRUE(model.build_ecology_project("spawning_bed"));
    ASSERT_TRUE(model.build_ecology_project("reed_buffer"));
    ASSERT_TRUE(model.build_ecology_project("spawning_bed"));
    // JSON cannot express NaN, so this weight must end up as something that gives the same text
    // again after a load.
    ASSERT_GT(model.record_catch(5, true, "鲤鱼", std::numeric_limits<double>::quiet_NaN(), true), 0);
    model.record_catch(3, false, "鲫鱼", 0.004);
    model.milestone_index = model.milestone_count();
    model.record_boss_defeated(0);
    ASSERT_TRUE(model.switch_watershed("forest_bend"));
    model.coins += 5000;
    model.ecology_value = 100.0;
    ASSERT_TRUE(model.build_ecology_project("forest_shelter"));
    ASSERT_TRUE(model.build_ecology_project("spawning_bed"));
    // 0.3 has no exact binary form. It must be written with enough digits to read back as the same
    // double, or the second file would differ.
    model.background_income_remainder = 0.3;
    ASSERT_TRUE(store.save_model(model)) << store.last_error();
    const std::string first = file_text();

    RiverGameModel loaded;
    ASSERT_TRUE(store.load_model(loaded)) << store.last_error();
    EXPECT_THAT(loaded.ecology_projects, testing::ElementsAre("forest_shelter", "spawning_bed"));
    ASSERT_TRUE(store.save_model(loaded)) << store.last_error();
    // The save time is part of the file, so equal bytes also depend on the manual clock standing
    // still between the two saves.
    EXPECT_EQ(file_text(), first);
    // Equal files alone would not prove this, since both saves could have dropped the unknown
    // watershed.
    EXPECT_NE(first.find("moon_lake"), std::string::npos);

    // The watershed left behind keeps its own build order too.
    ASSERT_TRUE(loaded.switch_watershed("valley_stream"));
    // Alphabetical order would put reed_buffer first, so sorted keys alone could not have carried
    // this order.
    EXPECT_THAT(loaded.ecology_projects, testing::ElementsAre("spawning_bed", "reed_buffer"));
}

TEST_F(SaveStore, DamagedFacilityListsAndAnUnknownSightingReadAsTheDesignSays) {
    RiverGameModel played;
    played.test_unlock_all_watersheds = true;
    ASSERT_TRUE(played.switch_watershed("forest_bend"));
    ASSERT_TRUE(store.save_model(played));
    // Starting from a real save and editing the parsed form keeps everything else valid, so only
    // the entries changed below are put to the test.
    nlohmann::json file = nlohmann::json::parse(file_text());
    nlohmann::json& forest = file["model"]["watershed_states"]["forest_bend"];
    // The middle basket's entry is no record; its blockage and basket go with it.
    forest["net_positions"] = nlohmann::json::array({{{"x", 500}, {"y", 300}}, "net", {{"x", 700}, {"y", 340}}});
    // Positions, blockages and basket stock are matched by index. Dropping entry 1 from each turns
    // 10, 99, 30 into 10, 30 and leaves one perch and one trout; filtering the positions alone
    // would give the second net the blockage 99 and the two perch.
    forest["net_blockages"] = nlohmann::json::array({10, 99, 30});
    forest["hatchery_positions"] = nlohmann::json::array({12});
    forest["current_event"] = "fish_king_sighting";
    forest["event_remaining"] = 40.0;
    // An id that matches no fish. The event still runs with its remaining time, and a general name
    // stands in for the fish in its texts.
    forest["event_target_fish_id"] = "dragon";
    const nlohmann::json perch = {{"value", 3}, {"rare", false}, {"name", "黄鲈"}, {"weight", 0.4}, {"king", false}};
    const nlohmann::json trout = {{"value", 6}, {"rare", false}, {"name", "虹鳟"}, {"weight", 0.9}, {"king", false}};
    file["model"]["forest_basket_stock"] = nlohmann::json::array({{perch}, {perch, perch}, {trout}});
    file["model"]["current_watershed_id"] = "forest_bend";
    write_file(file.dump());

    RiverGameModel loaded;
    loaded.test_unlock_all_watersheds = true;
    ASSERT_TRUE(store.load_model(loaded)) << store.last_error();
    ASSERT_EQ(loaded.current_watershed_id, "forest_bend");
    EXPECT_THAT(loaded.net_positions, testing::ElementsAre(engine::Vector2{500, 300}, engine::Vector2{700, 340}));
    EXPECT_THAT(loaded.net_blockages, testing::ElementsAre(10.0, 30.0));
    EXPECT_EQ(loaded.basket_stock_count(0), 1);
    EXPECT_EQ(loaded.basket_stock_count(1), 1);
    // The trout was in the third basket and now belongs to the second, in step with the net at
    // 700, 340.
    EXPECT_EQ(loaded.forest_basket_stock[1].front().name, "虹鳟");
    // No hatchery came from the damaged list, so none is paid for in prices or counted by goals.
    EXPECT_EQ(loaded.hatchery_count(), 0);
    EXPECT_EQ(loaded.hatchery_purchase_cost(), played.hatchery_purchase_cost());
    EXPECT_EQ(loaded.current_event, "fish_king_sighting");
    EXPECT_EQ(loaded.event_remaining, 40.0);
    EXPECT_EQ(loaded.event_target_fish_name(), "目标鱼");
    EXPECT_NE(loaded.event_description().find("目标鱼"), std::string::npos);

    // What was read is saved whole, and reads back the same.
    ASSERT_TRUE(store.save_model(loaded));
    RiverGameModel again;
    again.test_unlock_all_watersheds = true;
    ASSERT_TRUE(store.load_model(again));
    EXPECT_EQ(again.to_dict(), loaded.to_dict());
}

// ---- A save that does not load is kept aside ------------------------------------------------------------

namespace {

// The name a save last written at SAVE_MOMENT is kept under, and the one after it.
constexpr const char* KEPT_NAME = "savegame.damaged-20231114-221320.json";
// Numbering starts at 2, because the first copy has no number.
constexpr const char* SECOND_KEPT_NAME = "savegame.damaged-20231114-221320-2.json";

// The ways a good save stops loading, each made from the text of a real one.
struct Damage {
    const char* name;
    // Receives the text of a good save and returns the bytes to put in its place; some forms
    // ignore the input altogether.
    std::function<std::string(const std::string& good)> apply;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

const Damage DAMAGES[] = {
        {"one_invalid_byte",
         [](const std::string& good) {
             std::string bytes = good;
             // Overwrites the opening quote of the key, which breaks both the JSON and the UTF-8.
             // The key must be present, as find would otherwise return npos and index past the
             // end.
             bytes[bytes.find("\"coins\"")] = '\xff';
             return bytes;
         }},
        {"cut_tail", [](const std::string& good) { return good.substr(0, good.size() * 2 / 3); }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"binary",
         [](const std::string&) {
             return "\x7f"
                    "ELF\x02\x01\x00\x00\xff\xfe\x00\x00\x01"s;
         }},
};

class DamagedSave : public SaveStore, public testing::WithParamInterface<Damage> {
protected:
    // Puts the damaged form of a real save in the save's place, last written at SAVE_MOMENT.
    std::string damage_the_save() {
        RiverGameModel played;
        played.coins = 456;
        // A second store on the same folder does the writing, so the fixture's store sees a file
        // it did not write. When this helper is called again, the file in place is a good one, so
        // no extra copy is kept.
        RiverSaveStore earlier_run(folder, &clock);
        EXPECT_TRUE(earlier_run.save_model(played));
        const std::string bytes = GetParam().apply(file_text());
        write_file(bytes);
        // Must follow write_file, which stamps the file with the real present time; the expected
        // kept names contain SAVE_MOMENT.
        set_written_at(store.DEFAULT_PATH, SAVE_MOMENT);
        // Guards the helper itself: a form of damage that still loaded would make the tests using
        // it meaningless.
        EXPECT_FALSE(store.read_summary().valid);
        return bytes;
    }
};

} // namespace

TEST_P(DamagedSave, IsKeptUnderTheNameTheStoreGaveBeforeTheFirstWriteOverIt) {
    const std::string damaged = damage_the_save();
    // Asked before saving, the store must already give the name that the save then uses.
    EXPECT_EQ(store.damaged_copy_path(), folder / KEPT_NAME);
    RiverGameModel fresh;
    fresh.coins = 7;

    ASSERT_TRUE(store.save_model(fresh)) << store.last_error();

    EXPECT_THAT(folder_entries(), testing::ElementsAre(KEPT_NAME, "savegame.json"));
    EXPECT_EQ(text_of(folder / KEPT_NAME), damaged);
    RiverGameModel loaded;
    ASSERT_TRUE(store.load_model(loaded)) << store.last_error();
    EXPECT_EQ(loaded.coins, 7);
}

TEST_P(DamagedSave, DamagedAgainIsKeptAgainBesideTheFirstCopy) {
    const std::string first = damage_the_save();
    RiverGameModel fresh;
    ASSERT_TRUE(store.save_model(fresh)) << store.last_error();
    // The same store, after its own write: the file it wrote is looked at again once it has changed.
    const std::string second = damage_the_save();
    // The first copy holds the plain name and the file time is the same again, so the next free
    // name is the numbered one.
    EXPECT_EQ(store.damaged_copy_path(), folder / SECOND_KEPT_NAME);

    ASSERT_TRUE(store.save_model(fresh)) << store.last_error();

    // "-" sorts before ".", so the copy numbered 2 comes ahead of the first one.
    EXPECT_THAT(folder_entries(), testing::ElementsAre(SECOND_KEPT_NAME, KEPT_NAME, "savegame.json"));
    EXPECT_EQ(text_of(folder / KEPT_NAME), first);
    EXPECT_EQ(text_of(folder / SECOND_KEPT_NAME), second);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedSave, testing::ValuesIn(DAMAGES),
                         [](const testing::TestParamInfo<Damage>& row) { return std::string(row.param.name); });

TEST_F(SaveStore, ASaveThatLoadsIsNeverCopied) {
    RiverGameModel earlier;
    earlier.coins = 3;
    RiverSaveStore earlier_run(folder, &clock);
    ASSERT_TRUE(earlier_run.save_model(earlier));
    // Hand-edited but whole: it loads, so it is the player's save to overwrite.
    write_file(R"({"version": 1, "model": {"coins": 12}})");

    RiverGameModel model;
    model.coins = 5;
    // The first save replaces a file this store did not write, the second its own. Neither may
    // leave a kept copy.
    ASSERT_TRUE(store.save_model(model)) << store.last_error();
    ASSERT_TRUE(store.save_model(model)) << store.last_error();

    EXPECT_THAT(folder_entries(), testing::ElementsAre("savegame.json"));
}

TEST_F(SaveStore, ADamagedSaveThatCannotBeKeptIsNotWrittenOver) {
    write_file("{\"version\": 1, \"model\": {\"coi");
    set_written_at(store.DEFAULT_PATH, SAVE_MOMENT);
    // Every name the store would keep it under is taken already.
    std::ofstream(folder / KEPT_NAME) << "taken";
    // The plain name and the numbers 2 to 100 make 100 taken names; with the damaged save itself,
    // the folder holds the 101 entries counted at the end.
    for (int count = 2; count <= 100; ++count) {
        std::ofstream(folder / ("savegame.damaged-20231114-221320-" + std::to_string(count) + ".json")) << "taken";
    }
    EXPECT_TRUE(store.damaged_copy_path().empty());
    RiverGameModel model;

    EXPECT_FALSE(store.save_model(model));

    // Keeping the damaged bytes comes before saving the new game: with no free name the save gives
    // up with EEXIST, and neither the damaged file nor the taken names change.
    EXPECT_EQ(store.last_error(), "无法保留损坏的存档（错误 " + std::to_string(EEXIST) + "）");
    EXPECT_EQ(file_text(), "{\"version\": 1, \"model\": {\"coi");
    EXPECT_EQ(text_of(folder / KEPT_NAME), "taken");
    EXPECT_EQ(folder_entries().size(), 101u);
}

// ---- Why a save failed -------------------------------------------------------------------------------------

struct FailedWrite {
    const char* name;
    // Sets up the failure and makes the save in one call, so that a limit held inside it ends when
    // the call returns.
    std::function<bool(RiverSaveStore&, RiverGameModel&)> save;
    std::string error;
    bool out_of_room;
};

void PrintTo(const FailedWrite& write, std::ostream* out) { *out << write.name; }

class FailedSave : public SaveStore, public testing::WithParamInterface<FailedWrite> {};

TEST_P(FailedSave, TellsAFullDiskFromOtherFailures) {
    RiverGameModel model;
    // A good save first, so the flag is known to start false and the load further down has a file
    // to read.
    ASSERT_TRUE(store.save_model(model));
    EXPECT_FALSE(store.last_save_ran_out_of_room());

    EXPECT_FALSE(GetParam().save(store, model));

    EXPECT_EQ(store.last_error(), GetParam().error);
    EXPECT_EQ(store.last_save_ran_out_of_room(), GetParam().out_of_room);
    // A load in between changes nothing of what the last save said.
    RiverGameModel loaded;
    EXPECT_TRUE(store.load_model(loaded));
    // Unlike last_error(), which a successful load clears, this answer belongs to the last save
    // and stays until the next one.
    EXPECT_EQ(store.last_save_ran_out_of_room(), GetParam().out_of_room);
    // Goes back to the ordinary writer, so the save after it can succeed and clear the flag. In
    // the row that never replaced the writer this changes nothing.
    store.set_file_writer(nullptr);
    EXPECT_TRUE(store.save_model(model));
    EXPECT_FALSE(store.last_save_ran_out_of_room());
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedSave,
                         testing::Values(FailedWrite{"full_disk",
                                                     [](RiverSaveStore& store, RiverGameModel& model) {
                                                         // The replacement writer makes the save fail with
                                                         // ENOSPC, the one error in this table that counts as
                                                         // running out of room.
                                                         store.set_file_writer(write_to_full_disk);
                                                         return store.save_model(model);
                                                     },
                                                     "写入存档失败（错误 " + std::to_string(ENOSPC) + "）", true},
                                         FailedWrite{"file_size_limit",
                                                     [](RiverSaveStore& store, RiverGameModel& model) {
                                                         // Hits EFBIG on a disk that still has space: the
                                                         // message has the same form as for a full disk, but
                                                         // the flag must stay false. The limit lasts until
                                                         // the save has returned.
                                                         FileSizeLimit limit(64);
                                                         return store.save_model(model);
                                                     },
                                                     "写入存档失败（错误 " + std::to_string(EFBIG) + "）", false}),
                         [](const testing::TestParamInfo<FailedWrite>& row) { return std::string(row.param.name); });
