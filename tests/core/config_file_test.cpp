#include "engine/core/config_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

using engine::ConfigError;
using engine::ConfigFile;

namespace {

ConfigFile reread(const ConfigFile& config) {
    ConfigFile again;
    const engine::ConfigStatus status = again.parse(config.to_text());
    EXPECT_TRUE(status.ok()) << status.message << "\n" << config.to_text();
    return again;
}

} // namespace

TEST(ConfigFile, TypedValuesReadBackUnchanged) {
    ConfigFile config;
    config.set_bool("audio", "muted", true);
    config.set_int("audio", "volume", -12);
    config.set_int("progress", "coins", INT64_MAX);
    config.set_float("audio", "music_db", -6.25);
    config.set_float("display", "scale", 2.0);
    config.set_float("display", "tiny", 1e-300);
    config.set_float("display", "third", 1.0 / 3.0);
    config.set_value("player", "name", "渔夫");
    const ConfigFile again = reread(config);
    EXPECT_EQ(again.get_value("audio", "muted"), config.get_value("audio", "muted"));
    EXPECT_EQ(again.get_int("audio", "volume", 0), -12);
    EXPECT_EQ(again.get_int("progress", "coins", 0), INT64_MAX);
    EXPECT_EQ(again.get_value("audio", "music_db"), ConfigFile::Value(-6.25));
    // A real that looks whole stays a real.
    EXPECT_EQ(again.get_value("display", "scale"), ConfigFile::Value(2.0));
    EXPECT_EQ(again.get_float("display", "tiny", 0), 1e-300);
    EXPECT_EQ(again.get_float("display", "third", 0), 1.0 / 3.0);
    EXPECT_EQ(again.get_string("player", "name", ""), "渔夫");
    EXPECT_EQ(again.get_sections(), config.get_sections());
    EXPECT_EQ(again.get_section_keys("display"), (std::vector<std::string>{"scale", "tiny", "third"}));
}

TEST(ConfigFile, AwkwardStringsRoundTrip) {
    const std::string values[] = {
            "a = b",           "\"quoted\"",      "line one\nline two", "back\\slash\\",    " padded ",     "",
            "; not a comment", "[not a section]", "tab\tand\r\x01",     "\u3000全角\u3000", "\\u0041 stays"};
    ConfigFile config;
    for (std::size_t i = 0; i < std::size(values); ++i) config.set_string("s", "k" + std::to_string(i), values[i]);
    const ConfigFile again = reread(config);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(again.get_string("s", "k" + std::to_string(i), "<missing>"), values[i]) << i;
    }
}

TEST(ConfigFile, NonFiniteRealsRoundTrip) {
    ConfigFile config;
    config.set_float("s", "up", std::numeric_limits<double>::infinity());
    config.set_float("s", "down", -std::numeric_limits<double>::infinity());
    config.set_float("s", "none", std::nan(""));
    const ConfigFile again = reread(config);
    EXPECT_EQ(again.get_float("s", "up", 0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(again.get_float("s", "down", 0), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(again.get_float("s", "none", 0)));
}

TEST(ConfigFile, BadLinesAreSkippedAndReported) {
    const char* text = "\xEF\xBB\xBF; saved by hand\n"
                       "[audio]\n"
                       "volume = 5\n"
                       "no equals sign\n"
                       "muted = maybe\n"
                       "name = \"unterminated\n"
                       "after = \"x\" junk\n"
                       "bad_escape = \"\\q\"\n"
                       "short_u = \"\\u00\"\n"
                       " = 3\n"
                       "[broken\n"
                       "[]\n"
                       "big = 99999999999999999999\n"
                       "# comment\n"
                       "\n"
                       "music = 0.5\r\n"
                       "[video]\n"
                       "full = true";
    ConfigFile config;
    const engine::ConfigStatus status = config.parse(text);
    EXPECT_EQ(status.code, ConfigError::BadLines);
    EXPECT_FALSE(status.message.empty());
    std::vector<int> lines;
    for (const auto& bad : status.bad_lines) {
        lines.push_back(bad.line);
        EXPECT_FALSE(bad.reason.empty());
    }
    EXPECT_EQ(lines, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(config.get_int("audio", "volume", 0), 5);
    EXPECT_EQ(config.get_float("audio", "music", 0), 0.5);
    EXPECT_TRUE(config.get_bool("video", "full", false));
    EXPECT_FALSE(config.has_section_key("audio", "muted"));
}

TEST(ConfigFile, GettersFallBackOnMissingOrOtherTypes) {
    ConfigFile config;
    config.set_int("s", "whole", 3);
    config.set_string("s", "text", "3");
    EXPECT_EQ(config.get_float("s", "whole", 0), 3.0);
    EXPECT_EQ(config.get_int("s", "text", -1), -1);
    EXPECT_EQ(config.get_string("s", "whole", "fallback"), "fallback");
    EXPECT_TRUE(config.get_bool("s", "missing", true));
    EXPECT_EQ(config.get_int("nowhere", "whole", 7), 7);
}

TEST(ConfigFile, NamesThatWouldBreakTheFileAreRefused) {
    ConfigFile config;
    EXPECT_FALSE(config.set_int("s", "", 1));
    const char* bad[] = {"a=b", "[x]", "line\nbreak", " padded", "quo\"te", ";semi", "#hash"};
    for (const char* name : bad) {
        EXPECT_FALSE(config.set_int(name, "k", 1)) << name;
        EXPECT_FALSE(config.set_int("s", name, 1)) << name;
    }
    EXPECT_TRUE(config.get_sections().empty());
    EXPECT_TRUE(config.set_int("", "top", 1));
    EXPECT_TRUE(config.set_int("音量", "主音量", 2));
    const ConfigFile again = reread(config);
    EXPECT_EQ(again.get_int("", "top", 0), 1);
    EXPECT_EQ(again.get_int("音量", "主音量", 0), 2);
}

TEST(ConfigFile, LaterDuplicatesWinAndErasingWorks) {
    ConfigFile config;
    ASSERT_TRUE(config.parse("[a]\nk = 1\nk = 2\n[b]\nx = 1\n[a]\nj = 3\n").ok());
    EXPECT_EQ(config.get_int("a", "k", 0), 2);
    EXPECT_EQ(config.get_section_keys("a"), (std::vector<std::string>{"k", "j"}));
    config.erase_section_key("a", "k");
    EXPECT_FALSE(config.has_section_key("a", "k"));
    config.erase_section("b");
    EXPECT_EQ(config.get_sections(), (std::vector<std::string>{"a"}));
}

TEST(ConfigFile, SaveAndLoadThroughTheDisk) {
    std::string folder = testing::TempDir() + "velmora_config_XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::filesystem::path path = std::filesystem::path(folder) / "settings.cfg";

    ConfigFile config;
    EXPECT_EQ(config.load(path).code, ConfigError::FileNotFound);
    config.set_string("player", "motto", "钓 = 乐\n\"!\"");
    ASSERT_TRUE(config.save(path).ok());
    ConfigFile loaded;
    loaded.set_int("stale", "k", 1);
    ASSERT_TRUE(loaded.load(path).ok());
    EXPECT_FALSE(loaded.has_section("stale"));
    EXPECT_EQ(loaded.get_string("player", "motto", ""), "钓 = 乐\n\"!\"");

    EXPECT_EQ(loaded.load(folder).code, ConfigError::CannotRead);
    EXPECT_TRUE(loaded.has_section("player"));
    const std::filesystem::path in_the_way = std::filesystem::path(folder) / "dir.cfg";
    std::filesystem::create_directory(in_the_way);
    EXPECT_EQ(config.save(in_the_way).code, ConfigError::CannotWrite);
    std::filesystem::remove_all(folder);
}
