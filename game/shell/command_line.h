#pragma once

// What the player asked for on the command line, checked before anything starts: a bad value ends the run
// at once with a message that says what a good one looks like, instead of being ignored or running on
// unseen.

#include <string>
#include <vector>

namespace engine {
enum class WindowMode;
} // namespace engine

// Long enough for any scripted run (more than four and a half hours of play at 60 frames a second).
inline constexpr long long MAX_HEADLESS_FRAMES = 1000000;

struct LaunchOptions {
    bool headless = false;
    // At most one is set; with neither the stored setting decides the window mode.
    bool windowed = false;
    bool fullscreen = false;
    // Empty when not given; never empty when given (that is refused).
    std::string user_dir;
    long long frames = 1;
    std::string screenshot;
};

struct CommandLine {
    enum class Outcome {
        Run,  // `options` holds what to run
        Exit, // --help: `message` goes to stdout and the run ends successfully
        Error // `message` goes to stderr and the run ends with exit code 2
    };
    Outcome outcome = Outcome::Run;
    LaunchOptions options;
    std::string message;
};

// `args` is argv without the program name.
CommandLine parse_command_line(const std::vector<std::string>& args);
