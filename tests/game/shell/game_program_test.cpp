// The game's own program, run as a player or a script runs it: its exit status, what it says on stderr
// and the files it leaves are what a caller sees of a headless run.

#include "tests/support/temp_folder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int exit_code = -1;
    std::string stderr_text;
};

// Runs the game with `args` in an environment without the tests' data-root variable, so it finds its
// baked data the way the built program does on its own. A non-zero `file_limit` caps the size of every
// file it writes, which looks to it like a disk that fills up.
GameRun run_game(const std::vector<std::string>& args, rlim_t file_limit = 0) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!std::string_view(*entry).starts_with("VELMORA_DATA_ROOT=")) environment.emplace_back(*entry);
    }
    std::vector<char*> env_pointers;
    for (std::string& entry : environment) env_pointers.push_back(entry.data());
    env_pointers.push_back(nullptr);
    std::vector<std::string> argv_text{VELMORA_GAME_PROGRAM};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int err_pipe[2];
    if (pipe(err_pipe) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(err_pipe[1], STDERR_FILENO);
        close(err_pipe[0]);
        close(err_pipe[1]);
        const int null_out = open("/dev/null", O_WRONLY);
        dup2(null_out, STDOUT_FILENO);
        if (file_limit != 0) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{file_limit, file_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execve(argv[0], argv.data(), env_pointers.data());
        _exit(127);
    }
    close(err_pipe[1]);
    GameRun run;
    char buffer[4096];
    for (ssize_t got; (got = read(err_pipe[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        run.stderr_text.append(buffer, static_cast<std::size_t>(got));
    }
    close(err_pipe[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    return run;
}

std::vector<std::string> entries_of(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

// The share of pixels that are not black: a title drawn without its art or fonts is all black.
double lit_share(const fs::path& png) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (loaded == nullptr) return 0.0;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) return 0.0;
    std::size_t lit = 0;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const unsigned char*>(rgba->pixels) + std::size_t(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            if (row[x * 4] + row[x * 4 + 1] + row[x * 4 + 2] > 24) ++lit;
        }
    }
    const double share = double(lit) / (double(rgba->w) * rgba->h);
    SDL_FreeSurface(rgba);
    return share;
}

} // namespace

TEST(GameProgram, AHeadlessScreenshotShowsTheTitleWithItsArtAndSaysNothing) {
    TempFolder out;
    const fs::path shot = out.path() / "title.png";
    const GameRun run = run_game({"--headless", "--frames", "3", "--screenshot", shot.string()});
    EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
    EXPECT_EQ(run.stderr_text, "");
    EXPECT_GT(lit_share(shot), 0.5);
    EXPECT_EQ(entries_of(out.path()), std::vector<std::string>{"title.png"});
}

TEST(GameProgram, AScreenshotThatCannotBeWrittenFailsAndLeavesNothing) {
    TempFolder out;
    struct Case {
        const char* name;
        fs::path target;
        rlim_t file_limit;
    };
    const Case cases[] = {
            {"the full device", "/dev/full", 0},
            {"a missing folder", out.path() / "missing" / "shot.png", 0},
            {"a disk that fills up", out.path() / "shot.png", 4096},
    };
    for (const Case& c : cases) {
        const GameRun run = run_game({"--headless", "--frames", "2", "--screenshot", c.target.string()}, c.file_limit);
        EXPECT_EQ(run.exit_code, 1) << c.name << ": " << run.stderr_text;
        EXPECT_NE(run.stderr_text.find("cannot write the screenshot " + c.target.string()), std::string::npos)
                << c.name << ": " << run.stderr_text;
        EXPECT_TRUE(entries_of(out.path()).empty()) << c.name;
    }
    struct stat device {};
    ASSERT_EQ(stat("/dev/full", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));
}
