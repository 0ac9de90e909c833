/*
 * Turns the argument list into a CommandLine that tells the caller to run, to exit with the help
 * text or to report an error. Empty "--name=" forms are refused first, then CLI11 parses into
 * local variables, and last come the value checks and the options that depend on --headless. Each
 * failure returns at once, so only the first problem found is reported.
 */
#include "game/shell/command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <sstream>

namespace {

// From_chars rather than CLI11's own conversion, so every bad count ("abc", "0", "1e400", "-3") gets the
// same plain answer, with the bound spelled out.
bool parse_frames(const std::string& text, long long& frames) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // All of the text must be used: "1e400" stops at the "e" and is refused, while a number too
    // large for long long sets `error`. 1000000 passes and 1000001 does not. `frames` is left
    // untouched on refusal.
    if (error != std::errc{} || stop != end || value < 1 || value > MAX_HEADLESS_FRAMES) return false;
    frames = value;
    return true;
}

CommandLine error(std::string message) {
    CommandLine result;
    result.outcome = CommandLine::Outcome::Error;
    result.message = std::move(message);
    return result;
}

constexpr const char* USER_DIR_EMPTY = "--user-dir needs a folder; leave it out to use the user data folder";
constexpr const char* SCREENSHOT_EMPTY = "--screenshot needs the path of a PNG file to write";

std::string frames_refused(const std::string& given) {
    return "--frames must be a whole number from 1 to " + std::to_string(MAX_HEADLESS_FRAMES) + ", not \"" + given +
           "\"";
}

} // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CLI::App cli{"Velmora: an idle river-fishing game."};
    cli.name("velmora");
    bool windowed = false;
    bool fullscreen = false;
    bool headless = false;
    std::string frames;
    std::string user_dir;
    std::string screenshot;
    cli.add_flag("--windowed", windowed, "Play in a window this run (otherwise the stored setting)");
    cli.add_flag("--fullscreen", fullscreen, "Play fullscreen this run (otherwise the stored setting)")
            ->excludes("--windowed");
    CLI::Option* user_dir_option =
            cli.add_option("--user-dir", user_dir, "Folder for the save and settings (default: the user data folder)");
    CLI::Option* headless_option = cli.add_flag("--headless", headless, "Run without a window; saving is off");
    // A clash with either window flag makes the parse throw, so it ends as an Error below.
    headless_option->excludes("--windowed")->excludes("--fullscreen");
    CLI::Option* frames_option = cli.add_option("--frames", frames,
                                                "Frames of 1/60 s to run headless (1 to " +
                                                        std::to_string(MAX_HEADLESS_FRAMES) + ", default 1)");
    CLI::Option* screenshot_option =
            cli.add_option("--screenshot", screenshot, "Render the last headless frame to this PNG");

    // CLI11 reads "--user-dir=" as a missing value and says so in its own words; the player gets ours.
    for (const std::string& arg : args) {
        // Checked before the parse, so an empty value is reported even when --help is also given.
        if (arg == "--user-dir=") return error(USER_DIR_EMPTY);
        if (arg == "--screenshot=") return error(SCREENSHOT_EMPTY);
        if (arg == "--frames=") return error(frames_refused(""));
    }
    // CLI11 wants the arguments back to front when given as a vector.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // CLI::Success derives from CLI::ParseError, so its handler has to stay first; otherwise
    // --help would come back as an Error.
    try {
        cli.parse(reversed);
    } catch (const CLI::Success& success) {
        // Thrown by --help: the one way CLI11 reports it.
        std::ostringstream out;
        // Despite its name this does not end the process; it writes the help text into `out`.
        cli.exit(success, out, out);
        CommandLine result;
        result.outcome = CommandLine::Outcome::Exit;
        result.message = out.str();
        return result;
    } catch (const CLI::ParseError& parse_error) {
        return error(parse_error.what());
    }

    CommandLine result;
    LaunchOptions& options = result.options;
    options.headless = headless;
    options.windowed = windowed;
    options.fullscreen = fullscreen;
    // The count tells an option that was left out from one given an empty string as a separate
    // argument, which the loop above does not catch.
    if (user_dir_option->count() > 0 && user_dir.empty()) {
        return error(USER_DIR_EMPTY);
    }
    options.user_dir = user_dir;
    if (frames_option->count() > 0) {
        // The value is checked before --headless, so "--frames 0" alone gets the range message.
        // Without --frames the default of 1 stays.
        if (!parse_frames(frames, options.frames)) {
            return error(frames_refused(frames));
        }
        if (!headless) return error("--frames counts headless frames; add --headless");
    }
    if (screenshot_option->count() > 0) {
        if (screenshot.empty()) return error(SCREENSHOT_EMPTY);
        if (!headless) return error("--screenshot renders a headless frame; add --headless");
    }
    options.screenshot = screenshot;
    return result;
}
