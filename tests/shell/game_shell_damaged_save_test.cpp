// A save that does not load, from the player's side: the title's one line saying it could not be read and
// where it will be kept, and the new game that keeps it there before writing the fresh game.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/core/strings.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/texture_rect.h"
#include "game/model/river_game_model.h"
#include "game/model/river_save_store.h"
#include "game/shell/river_game_start_menu.h"
#include "tests/shell/game_shell_harness.h"

namespace shell_test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// 2026-12-31 14:32:33 UTC: when the damaged save was last written.
constexpr std::int64_t DAMAGED_AT = 1798727553;
// The digits are DAMAGED_AT spelled out in UTC, so 14:32:33 gives 143233. The two constants must
// change together.
constexpr const char* KEPT_NAME = "savegame.damaged-20261231-143233.json";

// Binary mode keeps the bytes exactly as they are on disk, which the byte-for-byte comparison of
// the kept copy relies on. A file that cannot be opened gives an empty string.
std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A real save of 640 coins, damaged as the row says, in the save's place.
struct Damage {
    const char* name;
    // Gets the whole text of a good save and returns the bytes that replace it. Rows that don't
    // build on the good save ignore the argument.
    std::function<std::string(const std::string& good)> apply;
    // A fragment the title's line must contain, not the whole line.
    const char* error;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Damage. Without it a failing row would be printed as raw bytes.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

// Saves through the real store first, so that the damage is done to the format the game writes,
// then overwrites that file. The returned bytes are what the kept copy is compared with later.
std::string put_damaged_save(const fs::path& folder, const Damage& damage) {
    RiverGameModel model;
    model.coins = 640;
    RiverSaveStore store(folder);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // a string.
    EXPECT_TRUE(store.save_model(model)) << store.last_error();
    const std::string bytes = damage.apply(file_text(store.DEFAULT_PATH));
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the write time is set. A stream still open could flush later and move that time.
    std::ofstream(store.DEFAULT_PATH, std::ios::binary | std::ios::trunc) << bytes;
    // The file clock may count from another epoch than the system clock, hence the conversion.
    fs::last_write_time(store.DEFAULT_PATH,
                        std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{DAMAGED_AT}}));
    return bytes;
}

class TitleWithADamagedSave : public testing::TestWithParam<Damage> {};

TEST_P(TitleWithADamagedSave, SaysWhyAndWhereAndTheNewGameKeepsItThere) {
    std::string damaged;
    // The harness runs this callback while it is being constructed, before the shell exists, so
    // the damaged file is in place when the title first looks and the string is filled once the
    // constructor returns.
    ShellHarness h(desktop(), [&damaged](const fs::path& folder) { damaged = put_damaged_save(folder, GetParam()); });
    h.wait(PAST_HEALTH_NOTICE);
    RiverGameStartMenu* title = h.shell().title_menu;
    ASSERT_NE(title, nullptr);
    // Runs deferred calls and layout without moving the clock, so the rectangles measured below
    // are settled.
    h.flush_frame();

    ASSERT_NE(title->unreadable_save_panel, nullptr);
    EXPECT_TRUE(title->unreadable_save_panel->is_visible_in_tree());
    const std::string& line = title->unreadable_save_label->get_text();
    EXPECT_TRUE(engine::contains(line, GetParam().error)) << line;
    // The name is already promised here, before the player has pressed anything. It has to follow
    // the write time stamped on the file.
    EXPECT_TRUE(engine::contains(line, KEPT_NAME)) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // One line that fits between the buttons and the window's right edge: the panel did not have to grow.
    const engine::Rect2 panel = title->unreadable_save_panel->get_global_rect();
    // The panel starts at or beyond the right edge of the main panel, so it covers none of it.
    EXPECT_GE(panel.position.x, title->main_panel->get_global_rect().end().x);
    EXPECT_LE(panel.end().x, 1280.0);
    EXPECT_LE(title->unreadable_save_label->get_combined_minimum_size().x, panel.size.x);
    EXPECT_LE(title->unreadable_save_label->get_combined_minimum_size().y, 30.0);
    // The rest of the title is as it always was.
    EXPECT_TRUE(title->continue_button->is_disabled());
    EXPECT_FALSE(title->new_game_button->is_disabled());
    EXPECT_TRUE(title->title_art->is_visible_in_tree());

    // Two presses, as a player makes them: the first asks for a new game, the second confirms it.
    title->new_game_button->pressed.emit();
    title->confirm_new_game_button->pressed.emit();
    h.flush_frame();

    // The file must have the promised name and hold the damaged bytes unchanged, not a repaired or
    // re-encoded save.
    EXPECT_EQ(file_text(h.user_dir() / KEPT_NAME), damaged);
    RiverGameModel fresh;
    RiverSaveStore store(h.user_dir());
    // The normal place must now hold a save that loads, so the damaged one has been replaced as
    // well as copied.
    ASSERT_TRUE(store.load_model(fresh)) << store.last_error();
    // Compared with a default model instead of a number, so a change to the starting coins does
    // not break the test.
    EXPECT_EQ(fresh.coins, RiverGameModel{}.coins);
}

// Row names become part of the test names, where googletest allows no spaces. Only the well-formed
// file with another version expects the version message; the other rows expect the damage message.
// The s suffix on the binary row keeps its zero bytes, where a plain C string would end at the
// first one.
INSTANTIATE_TEST_SUITE_P(
        Damages, TitleWithADamagedSave,
        testing::Values(Damage{"OneInvalidByte",
                               [](const std::string& good) {
                                   std::string bytes = good;
                                   // Overwrites the opening quote of the key with a control byte
                                   // and leaves the length alone. It relies on the save containing
                                   // "coins" in quotes.
                                   bytes[bytes.find("\"coins\"")] = '\x01';
                                   return bytes;
                               },
                               "存档内容损坏"},
                        Damage{"CutTail", [](const std::string& good) { return good.substr(0, good.size() / 2); },
                               "存档内容损坏"},
                        Damage{"Empty", [](const std::string&) { return std::string(); }, "存档内容损坏"},
                        Damage{"Binary", [](const std::string&) { return "\x89PNG\r\n\x1a\n\x00\x00\x00\x0d"s; },
                               "存档内容损坏"},
                        Damage{"NewerVersion",
                               [](const std::string&) { return std::string(R"({"version": 2, "model": {}})"); },
                               "存档版本不兼容"}),
        [](const testing::TestParamInfo<Damage>& row) { return std::string(row.param.name); });

// A title with nothing to say about the save shows no such line.
struct QuietSave {
    const char* name;
    // May be empty: the harness calls it only when it holds a function.
    std::function<void(const fs::path&)> prepare;
};

void PrintTo(const QuietSave& save, std::ostream* out) { *out << save.name; }

class TitleWithoutADamagedSave : public testing::TestWithParam<QuietSave> {};

TEST_P(TitleWithoutADamagedSave, ShowsNoLineAndTheGameCopiesNothing) {
    ShellHarness h(desktop(), GetParam().prepare);
    h.wait(PAST_HEALTH_NOTICE);
    RiverGameStartMenu* title = h.shell().title_menu;
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->unreadable_save_panel->is_visible_in_tree());

    title->new_game_button->pressed.emit();
    title->confirm_new_game_button->pressed.emit();
    h.flush_frame();
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(h.user_dir())) {
        EXPECT_FALSE(engine::contains(entry.path().filename().string(), "damaged")) << entry.path();
        ++entries;
    }
    // Shows that the loop had something to look at; in an empty folder the check inside it would
    // never run.
    EXPECT_GE(entries, 1);
}

INSTANTIATE_TEST_SUITE_P(Saves, TitleWithoutADamagedSave,
                         testing::Values(QuietSave{"NoSave", {}}, QuietSave{"SaveThatLoads",
                                                                            [](const fs::path& folder) {
                                                                                RiverGameModel model;
                                                                                model.coins = 90;
                                                                                RiverSaveStore store(folder);
                                                                                // ASSERT works here because the lambda returns void.
                                                                                // A failure leaves the lambda only, not the test.
                                                                                ASSERT_TRUE(store.save_model(model));
                                                                            }}),
                         [](const testing::TestParamInfo<QuietSave>& row) { return std::string(row.param.name); });

// A plain TEST, so it runs once and not for each Damage row. The file stays damaged throughout:
// show_menu(true) hides the panel and show_menu(false) brings it back, so hiding must not lose the
// finding.
TEST(TitleWithADamagedSave, ThePauseMenuFormSaysNothingOfIt) {
    ShellHarness h(desktop(), [](const fs::path& folder) { std::ofstream(folder / "savegame.json") << "{ cut"; });
    h.wait(PAST_HEALTH_NOTICE);
    RiverGameStartMenu* title = h.shell().title_menu;
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->unreadable_save_panel->is_visible_in_tree());
    title->show_menu(true);
    EXPECT_FALSE(title->unreadable_save_panel->is_visible_in_tree());
    title->show_menu(false);
    EXPECT_TRUE(title->unreadable_save_panel->is_visible_in_tree());
}

} // namespace
} // namespace shell_test
