// The game's entry point: reads the command line and starts the window app or the headless runner.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    CLI::App cli{"Velmora: an idle river-fishing game."};
    bool windowed = false;
    bool fullscreen = false;
    bool headless = false;
    int frames = 1;
    std::string user_dir;
    std::string screenshot;
    cli.add_flag("--windowed", windowed, "Start in a window");
    cli.add_flag("--fullscreen", fullscreen, "Start fullscreen")->excludes("--windowed");
    cli.add_option("--user-dir", user_dir, "Folder for the save and settings (default: the user data folder)");
    cli.add_flag("--headless", headless, "Run without a window; saving is off");
    cli.add_option("--frames", frames, "Frames of 1/60 s to run headless")->check(CLI::PositiveNumber);
    cli.add_option("--screenshot", screenshot, "Render the last headless frame to this PNG");
    CLI11_PARSE(cli, argc, argv);

    std::fprintf(stderr, "velmora: the game scene is not built yet.\n");
    return 0;
}
