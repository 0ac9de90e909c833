#pragma once

// Checks a baked data root against the asset manifest: every picture present keeps its sizes, bands,
// regions, cells, strips and seamless edges; everything the bake makes itself exists; sounds are 16-bit
// 44.1 kHz mono WAV starting at once and peaking at -1 dBFS, the MP3s whole 44.1 kHz streams (the cast
// mono, the tunes stereo and of their length). Each failure names the file and the rule.

#include "tools/bake_assets/asset_manifest.h"
#include "tools/bake_assets/image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CheckReport {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> missing;
    int checked = 0;

    bool ok() const { return errors.empty(); }
};

// What an MP3's frames say about it: enough to tell whether it is the stream the game loads.
struct Mp3Summary {
    int sample_rate = 0;
    int channels = 0;
    double seconds = 0.0;
};

class AssetChecker {
public:
    // Prints the report; true when nothing failed.
    static bool check_tree(const std::string& root);
    static CheckReport check(const std::string& root);

    // The rules one picture breaks, each as "<rule>: <detail>"; public so tests can feed made-up pictures.
    static std::vector<std::string> picture_failures(const PictureRule& rule, const Image& image,
                                                     std::vector<std::string>* warnings = nullptr);
    // Whether the picture (or a rectangle of it) repeats without a visible seam.
    static bool is_seamless(const Image& image, PixelRect area);
    // Walks every frame of an MPEG-1 Layer III file; nothing when it is no such stream, or is cut short
    // or broken midway.
    static std::optional<Mp3Summary> read_mp3(const std::vector<std::uint8_t>& bytes);
};
