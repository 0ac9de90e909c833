/*
 * Runs rename_without_replacing against real files and checks both its answer and what is left on
 * disk. Each test sets up a source name, and where needed a holder of the destination name, inside
 * a TempFolder, then makes one call. Three results are told apart: a completed move, a destination
 * already held, which still counts as a successful call, and a system failure that carries its
 * errno. The parameterised suite repeats the refusal for several kinds of holder.
 */
#include "engine/core/file_rename.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "tests/support/temp_folder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

void put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string text_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(RenameWithoutReplacing, MovesTheFileWithItsBytesAndLeavesNothingBehind) {
    TempFolder folder;
    const fs::path from = folder.path() / "savegame.json";
    const fs::path to = folder.path() / "savegame.damaged-20261231-142233.json";
    // Seven bytes: the five of a cut-off JSON text, then a zero byte and 0xff. A move that went
    // through C strings or a text conversion would lose or change the last two.
    put(from, std::string("{\"cut", 5) + '\0' + "\xff");

    const Result<RenameOutcome> moved = rename_without_replacing(from, to);

    ASSERT_TRUE(moved.ok()) << moved.error().message;
    EXPECT_EQ(moved.value(), RenameOutcome::Moved);
    EXPECT_FALSE(fs::exists(fs::symlink_status(from)));
    EXPECT_EQ(text_of(to), std::string("{\"cut", 5) + '\0' + "\xff");
}

// Whatever already holds the name, it stays exactly as it was, and so does the file that was to move.
struct TakenName {
    const char* name;
    std::function<void(const fs::path&)> make;
    // What the destination must still be afterwards, judged without following links.
    fs::file_type type;
};

class RenameOntoATakenName : public testing::TestWithParam<TakenName> {};

TEST_P(RenameOntoATakenName, IsRefusedAndTouchesNeither) {
    TempFolder folder;
    const fs::path from = folder.path() / "savegame.json";
    const fs::path to = folder.path() / "savegame.damaged-20261231-142233.json";
    put(from, "damaged");
    GetParam().make(to);

    const Result<RenameOutcome> moved = rename_without_replacing(from, to);

    // A taken name is an answer, not an error, so the call has to succeed before its value is
    // looked at.
    ASSERT_TRUE(moved.ok()) << moved.error().message;
    EXPECT_EQ(moved.value(), RenameOutcome::NameTaken);
    EXPECT_EQ(text_of(from), "damaged");
    // symlink_status looks at the name itself. Plain status would follow the dangling link and
    // report that nothing is there.
    EXPECT_EQ(fs::symlink_status(to).type(), GetParam().type);
    // Contents are compared for the regular file alone; opening the fifo for reading would block
    // until a writer came.
    if (GetParam().type == fs::file_type::regular) {
        EXPECT_EQ(text_of(to), "kept earlier");
    }
}

// The dangling link is the row that a destination check following links would wrongly take for a
// free name. The lambda turns each row's name into the test's suffix, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
        Holders, RenameOntoATakenName,
        testing::Values(
                TakenName{"EarlierCopy", [](const fs::path& to) { put(to, "kept earlier"); }, fs::file_type::regular},
                TakenName{"Folder", [](const fs::path& to) { fs::create_directory(to); }, fs::file_type::directory},
                TakenName{"DanglingLink", [](const fs::path& to) { fs::create_symlink(to.parent_path() / "gone", to); },
                          fs::file_type::symlink},
                TakenName{"Fifo", [](const fs::path& to) { ASSERT_EQ(mkfifo(to.c_str(), 0600), 0); },
                          fs::file_type::fifo}),
        [](const testing::TestParamInfo<TakenName>& row) { return std::string(row.param.name); });

TEST(RenameWithoutReplacing, MovesALinkItselfNotWhatItPointsAt) {
    TempFolder folder;
    const fs::path target = folder.path() / "elsewhere.json";
    put(target, "target");
    const fs::path from = folder.path() / "savegame.json";
    fs::create_symlink(target, from);
    const fs::path to = folder.path() / "kept.json";

    const Result<RenameOutcome> moved = rename_without_replacing(from, to);

    ASSERT_TRUE(moved.ok()) << moved.error().message;
    EXPECT_EQ(moved.value(), RenameOutcome::Moved);
    // Had the link been followed, the destination would be a regular file and the target's own
    // name would be gone.
    EXPECT_TRUE(fs::is_symlink(to));
    EXPECT_EQ(text_of(target), "target");
}

TEST(RenameWithoutReplacing, AMissingFileFailsWithTheSystemsReason) {
    TempFolder folder;
    const Result<RenameOutcome> moved =
            rename_without_replacing(folder.path() / "savegame.json", folder.path() / "kept.json");
    ASSERT_FALSE(moved.ok());
    EXPECT_EQ(moved.error().code, ErrorCode::CannotWrite);
    EXPECT_EQ(moved.error().os_error, ENOENT);
    EXPECT_FALSE(fs::exists(folder.path() / "kept.json"));
}

} // namespace
