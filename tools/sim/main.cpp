// Runs the balance simulators from the command line.

#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv) {
    CLI::App cli{"velmora-sim: runs Velmora's balance simulators headless."};
    CLI11_PARSE(cli, argc, argv);
    std::fprintf(stderr, "velmora-sim: the simulators are not built yet.\n");
    return 0;
}
