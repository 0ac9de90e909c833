/*
 * Checks reading, atomic writing and the choice and creation of the user folder against the real
 * file system, process ids, locks and environment. Tests that touch the disk share a fixture that
 * gives each one its own folder, and they often end by comparing the folder's full listing, so a
 * stray temporary fails them. The user folder tests first feed plain source values to
 * choose_user_dir, then let open_user_dir create or refuse real folders. Some tests change
 * process-wide state, such as the current folder, a resource limit or HOME, and put it back before
 * asserting, because a failed ASSERT returns at once.
 */
#include "engine/core/files.h"
#include "engine/core/user_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

// Larger than anything these tests write.
constexpr std::size_t ANY_SIZE = std::size_t{1} << 20;

namespace {

// GoogleTest builds a new fixture object for each test, so root_ is never shared. The aliases
// below reuse it under several suite names.
class TempFolder : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "velmora_files_XXXXXX";
        // mkdtemp fills in the X characters within the string itself, which is why root_ is
        // assigned from pattern only afterwards. A failure here is fatal and skips the test body.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        // With an error code remove_all reports failure instead of throwing, so a cleanup problem
        // does not fail the test.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    void put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    // Lists the direct entries of root_, folders and links included. Directory order is
    // unspecified, so the names are sorted to compare with a fixed list.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(root_)) out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path root_;
};

using Files = TempFolder;
using AtomicWrite = TempFolder;
using UserDir = TempFolder;

} // namespace

TEST_F(Files, ReadTellsMissingFromUnreadable) {
    Result<std::string> missing = read_all(root_ / "save.json", ANY_SIZE);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ErrorCode::FileNotFound);
    // The qualifier is needed: the argument is a std::filesystem::path, so argument-dependent
    // lookup would also find the standard exists and make a bare call ambiguous.
    EXPECT_FALSE(engine::exists(root_ / "save.json"));

    Result<std::string> folder = read_all(root_, ANY_SIZE);
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().code, ErrorCode::CannotRead);
    EXPECT_NE(folder.error().message.find("directory"), std::string::npos) << folder.error().message;

    // Here a parent in the path is a plain file. That must come back as CannotOpen, not as
    // FileNotFound, which is kept for a file that is simply absent.
    put(root_ / "plain", "x");
    Result<std::string> under_file = read_all(root_ / "plain" / "save.json", ANY_SIZE);
    ASSERT_FALSE(under_file.ok());
    EXPECT_EQ(under_file.error().code, ErrorCode::CannotOpen);
}

TEST_F(Files, ReadGivesEveryByte) {
    std::string bytes(70000, '\0');
    // Since 7 is odd, i * 7 cut to one byte passes through all 256 values before repeating, zero
    // and newline among them. At 70000 bytes the file is also longer than 65536, so reading a
    // single 64 KiB block would not be enough.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    put(root_ / "blob", bytes);
    Result<std::string> read = read_all(root_ / "blob", ANY_SIZE);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), bytes);
}

TEST_F(AtomicWrite, ReplacesTheTargetAndLeavesNoTemporary) {
    const fs::path target = root_ / "save.json";
    ASSERT_TRUE(write_atomic(target, "first").ok());
    ASSERT_TRUE(write_atomic(target, "second, longer").ok());
    EXPECT_EQ(read_all(target, ANY_SIZE).value(), "second, longer");
    // Empty content is a valid save: the target must end up present with no bytes, not missing and
    // not still holding the longer text.
    ASSERT_TRUE(write_atomic(target, "").ok());
    EXPECT_EQ(read_all(target, ANY_SIZE).value(), "");
    EXPECT_EQ(names(), (std::vector<std::string>{"save.json"}));
}

TEST_F(AtomicWrite, TargetThatIsAFolderStaysAndTheTemporaryGoes) {
    const fs::path target = root_ / "save.json";
    fs::create_directory(target);
    // The file inside shows that the folder was neither emptied nor swapped for a new one when the
    // write failed.
    put(target / "inside", "kept");
    Result<void> written = write_atomic(target, "new");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().code, ErrorCode::CannotWrite);
    EXPECT_FALSE(written.error().message.empty());
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(read_all(target / "inside", ANY_SIZE).value(), "kept");
    EXPECT_EQ(names(), (std::vector<std::string>{"save.json"}));
}

TEST_F(AtomicWrite, MissingFolderFailsWithoutCreatingAnything) {
    Result<void> written = write_atomic(root_ / "no" / "save.json", "x");
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().message.find("No such file"), std::string::npos) << written.error().message;
    EXPECT_TRUE(names().empty());
    // An empty path names no target, and must come back as an error as well.
    EXPECT_FALSE(write_atomic(fs::path(), "x").ok());
}

TEST_F(AtomicWrite, LeftoverTemporaryOfAKilledProcessDoesNotBlockSaving) {
    // A process killed mid-write leaves its temporary behind; a later process can get the same id and would
    // then pick the same names. Every name this process could pick next is taken here.
    const fs::path target = root_ / "save.json";
    ASSERT_TRUE(write_atomic(target, "old save").ok());
    for (int k = 0; k < 2000; ++k) {
        put(root_ / ("save.json.tmp." + std::to_string(getpid()) + "." + std::to_string(k)), "half");
    }
    Result<void> written = write_atomic(target, "new save");
    ASSERT_TRUE(written.ok()) << written.error().message;
    // The listing is not compared here, because temporaries carrying the running process's own id
    // are left in place, as the removal test below shows.
    EXPECT_EQ(read_all(target, ANY_SIZE).value(), "new save");
}

namespace {

// The id of a process that has ended and been reaped, so no live process has it (barring a reuse within
// the test, which the system avoids by handing out ids in turn).
pid_t ended_process_id() {
    const pid_t child = fork();
    // _exit ends the child without running the exit handlers or flushing the output buffers it
    // copied from the test runner, which could print things twice.
    if (child == 0) _exit(0);
    int status = 0;
    // Until it is waited for, an ended child stays a zombie and its id still counts as existing,
    // so the sweep would take the writer for a live one.
    waitpid(child, &status, 0);
    return child;
}

// Builds the name a writer gives its temporary: target save.json, process 812 and count 17 give
// save.json.tmp.812.17. It has to match the pattern write_atomic looks for, or the removal tests
// would prove nothing.
std::string temporary_name(const std::string& target, pid_t pid, unsigned count) {
    return target + ".tmp." + std::to_string(pid) + "." + std::to_string(count);
}

} // namespace

TEST_F(AtomicWrite, TemporariesOfKilledWritersOfTheTargetAreRemoved) {
    const pid_t gone = ended_process_id();
    const pid_t also_gone = ended_process_id();
    // Two ended writers, one with two files, show that the sweep does not stop at the first match.
    // The count 4294967295 is the largest 32-bit unsigned value, so the top of that range must
    // still be recognised.
    const std::vector<std::string> abandoned = {
            temporary_name("save.json", gone, 0),
            temporary_name("save.json", gone, 17),
            temporary_name("save.json", also_gone, 4294967295u),
    };
    // Numbers must be written exactly as to_string writes them: a leading zero, a plus sign or an
    // empty part disqualifies a name. 99999999999999999999 does not fit in 64 bits and must not
    // wrap round to some other id. Id 0 names no single process, so it is not treated as an ended
    // writer.
    const std::vector<std::string> kept = {
            "save.json",
            "notes.txt",
            temporary_name("other.json", gone, 0),      // another target's
            temporary_name("save.json.bak", gone, 0),   // another target's, sharing the prefix
            temporary_name("xsave.json", gone, 0),      // another target's, sharing the end
            temporary_name("save.json", getpid(), 123), // ours: another thread may be writing it
            temporary_name("save.json", getppid(), 0),  // a live process's
            "save.json.tmp." + std::to_string(gone),    // not quite the pattern
            "save.json.tmp." + std::to_string(gone) + ".0.old",
            "save.json.tmp." + std::to_string(gone) + ".x",
            "save.json.tmp." + std::to_string(gone) + ".01",
            "save.json.tmp.0" + std::to_string(gone) + ".0",
            "save.json.tmp.+" + std::to_string(gone) + ".0",
            "save.json.tmp.." + std::to_string(gone),
            "save.json.tmp.99999999999999999999.0",
            "save.json.tmp",
            "save.json.tmp.0.0",
    };
    for (const std::string& name : abandoned) put(root_ / name, "half a save");
    for (const std::string& name : kept) put(root_ / name, "keep me");
    // A folder or a link under a temporary's name was not left by a writer.
    const std::string folder_name = temporary_name("save.json", gone, 1);
    const std::string link_name = temporary_name("save.json", gone, 2);
    fs::create_directory(root_ / folder_name);
    // The link leads to a file that has to survive, so following it during the sweep would show up
    // in the check of notes.txt at the end.
    fs::create_symlink(root_ / "notes.txt", root_ / link_name);

    ASSERT_TRUE(write_atomic(root_ / "save.json", "new save").ok());

    // save.json is already among the kept names: the write replaces its content but not its entry.
    // Comparing the whole listing catches both a leftover and a file wrongly removed.
    std::vector<std::string> expected = kept;
    expected.push_back(folder_name);
    expected.push_back(link_name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(read_all(root_ / "save.json", ANY_SIZE).value(), "new save");
    EXPECT_EQ(read_all(root_ / "notes.txt", ANY_SIZE).value(), "keep me");
}

TEST_F(AtomicWrite, TemporaryStillLockedByItsWriterIsKept) {
    // A writer in another process namespace shows an id that names no process here; its lock still says
    // it is alive.
    const fs::path busy = root_ / temporary_name("save.json", ended_process_id(), 0);
    put(busy, "being written");
    // A flock lock belongs to the open file description, not to the process. Holding it through
    // this separate open therefore conflicts with an attempt by write_atomic, even though both run
    // in the same process.
    const int fd = open(busy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    const Result<void> written = write_atomic(root_ / "save.json", "new save");
    // Closing the descriptor releases the lock. It comes before the assertions so that a failed
    // one cannot leave the file locked and open.
    close(fd);
    ASSERT_TRUE(written.ok()) << written.error().message;
    EXPECT_TRUE(fs::exists(busy));

    // With the lock gone and the id still naming no process, the next write removes the same file.
    // This shows that the lock alone had kept it.
    ASSERT_TRUE(write_atomic(root_ / "save.json", "newer save").ok());
    EXPECT_EQ(names(), (std::vector<std::string>{"save.json"}));
}

TEST_F(AtomicWrite, TemporariesOfATargetGivenWithoutAFolderAreFoundInTheCurrentOne) {
    const fs::path before = fs::current_path();
    // A bare file name has an empty parent path, so the sweep must look in the current folder.
    // That folder belongs to the whole process and is restored before anything can return early.
    fs::current_path(root_);
    put(root_ / temporary_name("save.json", ended_process_id(), 0), "half a save");
    const Result<void> written = write_atomic("save.json", "new save");
    fs::current_path(before);
    ASSERT_TRUE(written.ok()) << written.error().message;
    EXPECT_EQ(names(), (std::vector<std::string>{"save.json"}));
}

TEST_F(Files, ReadRefusesFilesOverTheLimitUnread) {
    put(root_ / "blob", std::string(100000, 'b'));
    struct Case {
        std::size_t limit;
        bool read;
    };
    // The limit is inclusive: 100000 bytes pass with a limit of 100000 and are refused at 99999. A
    // limit of 0 is a real limit, not a way to say unlimited.
    const Case cases[] = {{100000, true}, {200000, true}, {99999, false}, {0, false}, {16384, false}};
    for (const Case& c : cases) {
        Result<std::string> result = read_all(root_ / "blob", c.limit);
        ASSERT_EQ(result.ok(), c.read) << c.limit;
        if (c.read) {
            EXPECT_EQ(result.value().size(), 100000u);
        } else {
            EXPECT_EQ(result.error().code, ErrorCode::TooLarge) << c.limit;
            EXPECT_NE(result.error().message.find("blob"), std::string::npos) << result.error().message;
        }
    }
    // An empty file fits even a limit of 0, so the size must exceed the limit to be refused, not
    // merely reach it.
    put(root_ / "empty", "");
    EXPECT_TRUE(read_all(root_ / "empty", 0).ok());
}

TEST_F(AtomicWrite, FailureCarriesTheSystemErrorNumber) {
    Result<void> written = write_atomic(root_ / "no" / "save.json", "x");
    ASSERT_FALSE(written.ok());
    // A folder that is missing stops the write when the temporary is opened, hence CannotOpen.
    // Failures after that point, such as the size limit in the next test, are CannotWrite.
    EXPECT_EQ(written.error().code, ErrorCode::CannotOpen);
    EXPECT_EQ(written.error().os_error, ENOENT);
}

TEST_F(AtomicWrite, FailedWriteKeepsTheOldFile) {
    // A file size limit makes writes fail even for root, who ignores permissions.
    const fs::path target = root_ / "save.json";
    ASSERT_TRUE(write_atomic(target, "old save").ok());
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Going past the size limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write call fails with an error that write_atomic can report.
    auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = before;
    // Only the soft limit drops; the hard one stays, since an unprivileged process could not raise
    // it again. Of the 100000 bytes at most 4096 fit, so the failure comes partway through the
    // data and not at the opening.
    tight.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    Result<void> written = write_atomic(target, std::string(100000, 'n'));
    // Limit and handler are restored before the checks, as both affect the whole process and an
    // early return would leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous_handler);

    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().code, ErrorCode::CannotWrite);
    EXPECT_EQ(read_all(target, ANY_SIZE).value(), "old save");
    EXPECT_EQ(names(), (std::vector<std::string>{"save.json"}));
}

TEST(UserDirChoice, OverridesComeFirst) {
    struct Case {
        UserDirSources sources;
        const char* expected;
    };
    // Each of the first five rows blanks the strongest source left, so the next one must win. The
    // platform folder is taken as it stands because it already ends in the application's name,
    // while the XDG base gets velmora added and the home folder .local/share/velmora. In the last
    // row a relative XDG base is passed over in favour of home.
    const Case cases[] = {
            {{"/cli", "/env", "/sdl/velmora/", "/xdg", "/home/p"}, "/cli"},
            {{"", "/env", "/sdl/velmora/", "/xdg", "/home/p"}, "/env"},
            {{"", "", "/sdl/velmora/", "/xdg", "/home/p"}, "/sdl/velmora/"},
            {{"", "", "", "/xdg", "/home/p"}, "/xdg/velmora"},
            {{"", "", "", "", "/home/p"}, "/home/p/.local/share/velmora"},
            {{"", "", "", "relative/xdg", "/home/p"}, "/home/p/.local/share/velmora"},
    };
    for (const Case& c : cases) {
        Result<fs::path> chosen = choose_user_dir(c.sources);
        ASSERT_TRUE(chosen.ok());
        EXPECT_EQ(chosen.value(), fs::path(c.expected));
    }
    EXPECT_FALSE(choose_user_dir(UserDirSources{}).ok());
}

TEST(UserDirChoice, RelativeOverridesAreTakenFromTheCurrentFolder) {
    const fs::path here = fs::current_path();
    struct Case {
        UserDirSources sources;
        fs::path expected;
    };
    // A relative command line value still outranks an absolute environment one. Path equality
    // compares the parts without resolving them, so the second row also requires the leading .. to
    // be kept as given.
    const Case cases[] = {
            {{"saves", "/env", "", "/xdg", "/home/p"}, here / "saves"},
            {{"", "../env saves", "", "/xdg", "/home/p"}, here / "../env saves"},
    };
    for (const Case& c : cases) {
        Result<fs::path> chosen = choose_user_dir(c.sources);
        ASSERT_TRUE(chosen.ok());
        EXPECT_TRUE(chosen.value().is_absolute()) << chosen.value();
        EXPECT_EQ(chosen.value(), c.expected);
    }
}

TEST(UserDirChoice, RelativeXdgOrHomeCountsAsUnset) {
    // Unlike the two overrides, these bases are not completed from the current folder. With no
    // absolute one left there is nothing to choose, and the call must fail.
    const UserDirSources cases[] = {
            {"", "", "", "", "relative/home"},
            {"", "", "", "relative/xdg", "."},
    };
    for (const UserDirSources& sources : cases) {
        Result<fs::path> chosen = choose_user_dir(sources);
        EXPECT_FALSE(chosen.ok()) << sources.xdg_data_home << " " << sources.home << " gave "
                                  << (chosen.ok() ? chosen.value() : fs::path());
    }
}

// A relative platform folder does not end the search: the choice goes on to the XDG base and then
// to home. In the third row the XDG base is relative too, so home decides.
TEST(UserDirChoice, APlatformFolderMadeFromARelativeBaseIsIgnored) {
    struct Case {
        UserDirSources sources;
        const char* expected;
    };
    // What the windowing library answers when XDG_DATA_HOME or HOME is relative, next to the sound bases.
    const Case cases[] = {
            {{"", "", "rel/velmora/", "/xdg", "/home/p"}, "/xdg/velmora"},
            {{"", "", "relhome/.local/share/velmora/", "", "/home/p"}, "/home/p/.local/share/velmora"},
            {{"", "", "./velmora/", "rel", "/home/p"}, "/home/p/.local/share/velmora"},
    };
    for (const Case& c : cases) {
        Result<fs::path> chosen = choose_user_dir(c.sources);
        ASSERT_TRUE(chosen.ok()) << c.sources.platform;
        EXPECT_EQ(chosen.value(), fs::path(c.expected)) << c.sources.platform;
    }
}

TEST(UserDirChoice, ThePlatformFolderIsAskedForOnlyFromAnAbsoluteBase) {
    struct Case {
        const char* xdg_data_home; // null: unset
        const char* home;
        bool ask;
    };
    // Unset and empty differ for the first value: null with an absolute home may be asked, an
    // empty string may not. An absolute XDG base is enough by itself, so a relative home does no
    // harm beside it.
    const Case cases[] = {
            {"/xdg", "/home/p", true},   {nullptr, "/home/p", true}, {"rel", "/home/p", false}, {"", "/home/p", false},
            {nullptr, "relhome", false}, {nullptr, nullptr, false},  {"/xdg", "relhome", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform_user_dir_is_safe_to_ask(c.xdg_data_home, c.home), c.ask)
                << (c.xdg_data_home ? c.xdg_data_home : "<unset>") << " " << (c.home ? c.home : "<unset>");
    }
}

TEST(UserDirChoice, RelativeHomeVariableFallsBackToTheAccountsHome) {
    const char* before = std::getenv("HOME");
    // The value is copied because the setenv below may invalidate the pointer that getenv
    // returned.
    const std::string saved = before != nullptr ? before : "";
    setenv("HOME", "not/absolute", 1);
    const UserDirSources sources = UserDirSources::from_environment();
    // An unset HOME is unset again, not left as an empty string, which other code could read
    // differently.
    if (before != nullptr) {
        setenv("HOME", saved.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
    EXPECT_NE(sources.home, "not/absolute");
    EXPECT_TRUE(fs::path(sources.home).is_absolute()) << sources.home;
}

TEST(UserDirChoice, EnvironmentVariableIsRead) {
    setenv(USER_DIR_VARIABLE, "/from/env", 1);
    const UserDirSources sources = UserDirSources::from_environment("/from/cli");
    unsetenv(USER_DIR_VARIABLE);
    // Both values are carried side by side; ranking them is left to choose_user_dir.
    EXPECT_EQ(sources.environment, "/from/env");
    EXPECT_EQ(sources.command_line, "/from/cli");
    EXPECT_FALSE(sources.home.empty());
}

TEST_F(UserDir, CreatedWhenMissing) {
    UserDirSources sources;
    sources.command_line = (root_ / "a" / "b").string();
    Result<fs::path> opened = open_user_dir(sources);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    EXPECT_TRUE(fs::is_directory(root_ / "a" / "b"));
    // Opening again must succeed as well: a folder that already exists is the normal case, not an
    // error.
    EXPECT_TRUE(open_user_dir(sources).ok());
}

TEST_F(UserDir, CreatedFoldersArePrivateAndExistingOnesKeepTheirMode) {
    const fs::path shared = root_ / "shared";
    ASSERT_TRUE(fs::create_directory(shared));
    // The mode given at creation is narrowed by the umask, so it is set outright to make the later
    // comparison with 0755 exact.
    fs::permissions(shared, fs::perms(0755));
    UserDirSources sources;
    sources.command_line = (shared / "data" / "velmora" / "").string(); // trailing separator, as SDL gives
    ASSERT_TRUE(open_user_dir(sources).ok());
    auto mode = [](const fs::path& path) { return static_cast<unsigned>(fs::status(path).permissions()); };
    EXPECT_EQ(mode(shared), 0755u);
    // The parent created on the way is as private as the last folder, while shared, which was
    // there before, keeps its mode.
    EXPECT_EQ(mode(shared / "data"), 0700u);
    EXPECT_EQ(mode(shared / "data" / "velmora"), 0700u);
}

TEST_F(UserDir, FileInTheWayIsAnError) {
    put(root_ / "taken", "x");
    // The file stands once where the folder itself should be and once where its parent should be.
    // Both must report ENOTDIR, although a bare mkdir would answer EEXIST for the first.
    for (const fs::path& folder : {root_ / "taken", root_ / "taken" / "velmora"}) {
        UserDirSources sources;
        sources.command_line = folder.string();
        Result<fs::path> opened = open_user_dir(sources);
        ASSERT_FALSE(opened.ok()) << folder;
        EXPECT_EQ(opened.error().code, ErrorCode::CannotCreateFolder) << folder;
        EXPECT_EQ(opened.error().os_error, ENOTDIR) << folder;
        EXPECT_NE(opened.error().message.find("taken"), std::string::npos) << opened.error().message;
    }
}

TEST_F(UserDir, AFolderNothingCanBeWrittenInIsAnErrorAndLeavesNoProbe) {
    // Read-only for its owner; the system's process folder refuses new files even to the superuser, who
    // may write anywhere else.
    const fs::path locked = root_ / "locked";
    ASSERT_TRUE(fs::create_directory(locked));
    fs::permissions(locked, fs::perms(0500));
    std::vector<fs::path> folders{"/proc"};
    // The superuser is not held back by permission bits, so the read-only folder would accept
    // files and the expected failure would not happen.
    if (geteuid() != 0) folders.push_back(locked);
    for (const fs::path& folder : folders) {
        UserDirSources sources;
        sources.command_line = folder.string();
        Result<fs::path> opened = open_user_dir(sources);
        ASSERT_FALSE(opened.ok()) << folder;
        EXPECT_EQ(opened.error().code, ErrorCode::CannotWrite) << folder;
        EXPECT_NE(opened.error().message.find(folder.string()), std::string::npos) << opened.error().message;
    }
    // Write permission returns so that the same folder can serve as the good case below. It must
    // be empty both after the refused attempt and after the accepted one.
    fs::permissions(locked, fs::perms(0700));
    EXPECT_TRUE(fs::is_empty(locked));
    // A folder that takes files keeps none of the check's.
    UserDirSources sources;
    sources.command_line = locked.string();
    ASSERT_TRUE(open_user_dir(sources).ok());
    EXPECT_TRUE(fs::is_empty(locked));
}
