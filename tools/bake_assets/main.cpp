// velmora-bake: turns the repository's asset sources into the files the game loads, and checks them.
// Each build step calls one command for one output, so the build re-bakes only what changed.

#include "tools/bake_assets/asset_checker.h"
#include "tools/bake_assets/asset_manifest.h"
#include "tools/bake_assets/contact_sheet.h"
#include "tools/bake_assets/image.h"
#include "tools/bake_assets/music_composer.h"
#include "tools/bake_assets/sound_synth.h"
#include "tools/bake_assets/texture_generator.h"
#include "tools/bake_assets/wav_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* USAGE =
        "usage: velmora-bake <command> ...\n"
        "  svg <source.svg> <out.png>        rasterise an SVG at its document size (or the bake size its rule sets)\n"
        "  texture <game path> <out.png>     paint a generated texture (e.g. assets/pixel/water_surface_base.png)\n"
        "  sound <key> <out.wav>             synthesise a sound effect (coin, click, ...)\n"
        "  music <1|2> <out.wav>             compose and render a music track\n"
        "  check <data root>                 check every baked picture against the asset rules\n"
        "  contact-sheet <data root> <out.png>  every baked picture at its drawn size on one sheet\n"
        "  tile <in.png> <out.png> <scale>    a 3 x 3 repeat on grey, enlarged, to look for seams\n";

// Returns 1 so a command can report and exit in one statement. Across the program 0 means done, 1
// means the job failed and 2 means the command line was wrong.
int fail(const std::string& message) {
    std::fprintf(stderr, "velmora-bake: %s\n", message.c_str());
    return 1;
}

// The rule is looked up by the output path, not by the source. Without a rule the drawing keeps
// its document size.
int bake_svg(const std::string& source, const std::string& out) {
    const PictureRule* rule = AssetManifest::picture_for(out);
    const std::optional<Image> image = Image::load_svg(source, rule ? rule->bake_scale : 1.0);
    if (!image || image->empty()) return fail(source + ": cannot rasterise: " + IMG_GetError());
    // save_png has already printed the reason, so only the exit code is added here.
    return image->save_png(out) ? 0 : 1;
}

// `path` only selects which texture to paint; the file itself goes to `out`, which may lie
// elsewhere.
int bake_texture(const std::string& path, const std::string& out) {
    const std::optional<Image> image = TextureGenerator::generate(path);
    if (!image) return fail(path + ": no generated texture has this path");
    return image->save_png(out) ? 0 : 1;
}

int bake_sound(const std::string& key, const std::string& out) {
    const std::optional<std::vector<float>> samples = SoundSynth::render(key);
    if (!samples) return fail(key + ": no sound recipe has this key");
    // The 1 is the channel count: effects are mono, while the music below is written with 2.
    return write_wav(out, *samples, 1) ? 0 : fail(out + ": cannot write");
}

int bake_music(const std::string& track, const std::string& out) {
    // Compares the whole text, so \"01\" or \"1 \" gives 0 and is refused instead of being read as
    // a number.
    const int number = track == "1" ? 1 : track == "2" ? 2 : 0;
    if (number == 0) return fail("music track must be 1 or 2, not " + track);
    const std::vector<float> stereo = MusicComposer::render(number);
    return write_wav(out, stereo, 2) ? 0 : fail(out + ": cannot write");
}

// Repeats the picture three times each way, so the middle copy has all four of its edges against a
// neighbour.
int tile_preview(const std::string& source, const std::string& out, const std::string& scale_text) {
    const std::optional<Image> image = Image::load(source);
    if (!image || image->empty()) return fail(source + ": cannot read");
    // atoi gives 0 for text that is no number, which the clamp turns into 1; 40 becomes 16.
    const int scale = std::clamp(std::atoi(scale_text.c_str()), 1, 16);
    const int w = image->width(), h = image->height();
    Image preview(w * 3 * scale, h * 3 * scale);
    for (int y = 0; y < preview.height(); ++y) {
        for (int x = 0; x < preview.width(); ++x) {
            // Dividing enlarges and the remainder repeats: with w = 32 and scale 4, x = 127 reads
            // column 31 and x = 128 reads column 0 of the next copy.
            const Rgba p = image->at((x / scale) % w, (y / scale) % h);
            const int grey = 128;
            // Lays the pixel over the grey by its alpha. A channel of 200 at alpha 128 gives (200
            // * 128 + 128 * 127) / 255 = 164, and alpha 0 leaves plain 128.
            auto over = [&](int c) { return static_cast<std::uint8_t>((c * p.a + grey * (255 - p.a)) / 255); };
            preview.at(x, y) = {over(p.r), over(p.g), over(p.b), 255};
        }
    }
    return preview.save_png(out) ? 0 : 1;
}

// The counts include the command word itself, so \"svg\" with its two paths is 3. An unknown
// command or a wrong count falls through to the usage text and 2.
int run(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    const std::string_view command = args[0];
    if (command == "svg" && args.size() == 3) return bake_svg(args[1], args[2]);
    if (command == "texture" && args.size() == 3) return bake_texture(args[1], args[2]);
    if (command == "sound" && args.size() == 3) return bake_sound(args[1], args[2]);
    if (command == "music" && args.size() == 3) return bake_music(args[1], args[2]);
    if (command == "check" && args.size() == 2) return AssetChecker::check_tree(args[1]) ? 0 : 1;
    if (command == "contact-sheet" && args.size() == 3) return ContactSheet::render(args[1], args[2]) ? 0 : 1;
    if (command == "tile" && args.size() == 4) return tile_preview(args[1], args[2], args[3]);
    std::fputs(USAGE, stderr);
    return 2;
}

} // namespace

// The 0 given to setenv keeps a video driver already chosen in the environment.
int main(int argc, char** argv) {
    // Surfaces and SDL_image need no video device; the dummy driver keeps build machines display-free.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // Skips argv[0], the program's name, so args[0] is the command.
    std::vector<std::string> args(argv + 1, argv + argc);
    // The code is held until both libraries have shut down, SDL_image before the SDL it is built
    // on.
    const int code = run(args);
    IMG_Quit();
    SDL_Quit();
    return code;
}
