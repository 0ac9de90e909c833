#pragma once

// Every file the game loads, by its path under the data root, with the rules it must keep: sizes,
// bands, regions, cells, strips, seamless edges, and the size the game draws it at. Sizes the game
// depends on are required; the others are proposals, and a picture that differs only draws them worse.

#include <string>
#include <vector>

enum class SizeRule {
    Exact,    // exactly width x height
    AtLeast,  // at least width x height
    Proposed, // width x height suits the drawn size; another size is a warning
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
};

enum class RegionRule {
    None,
    Figure,   // everything painted lies inside the region, the feet on its bottom row at feet_x
    Content,  // the region lies inside the picture and holds the painting
    Seamless, // the region is tiled on its own: its edges meet
};

struct PictureRule {
    std::string path;
    int width = 0;
    int height = 0;
    SizeRule size = SizeRule::Proposed;
    double aspect = 0.0; // required width / height when above 0
    int required_height = 0;
    bool opaque = false;
    bool seamless = false;
    bool generated = false; // painted by the bake itself, so it must exist
    bool svg = false;       // copied as SVG; its document size is checked
    int band_top = -1;      // rows outside band_top..band_bottom stay transparent
    int band_bottom = -1;
    bool band_middle = false; // the band is the middle 60 % of the picture's own height
    RegionRule region_rule = RegionRule::None;
    PixelRect region;
    int feet_x = -1;
    int cell_w = 0;
    int cell_h = 0;
    int strip_height = 0;
    int strip_frames = 0;     // the proposed number of frames in a strip; another count is a warning
    bool steady_top = false;  // every frame of the strip has its highest painted row on the same row
    double drawn_width = 0.0; // the width the game draws it at, for the contact sheet
    // The SVG is drawn on a canvas this many times its document size (at most 1): a picture much larger than
    // it is ever drawn is baked at the size it is drawn. Sizes, regions and feet above are the baked ones.
    double bake_scale = 1.0;
    // The most screen pixels the figure's region (else the whole picture) spans in height where it is
    // drawn largest: at the camera's closest zoom and the largest interface scale. 0 when not tracked.
    double largest_drawn_height = 0.0;
};

struct SoundRule {
    std::string key;
    std::string path;
    double seconds = 0.0;
    bool mp3 = false;
};

class AssetManifest {
public:
    static const std::vector<PictureRule>& pictures();
    static const std::vector<SoundRule>& sounds();
    // The tunes, stereo, each lasting between these.
    static const std::vector<std::string>& music();
    static constexpr double MUSIC_MIN_SECONDS = 150.0;
    static constexpr double MUSIC_MAX_SECONDS = 210.0;
    static const std::vector<std::string>& fonts();
    // The rule whose path `file` ends with (after a '/'), or null.
    static const PictureRule* picture_for(const std::string& file);

    // The closest the world camera zooms in; above the 1.42 an arrival glides to.
    static constexpr double LARGEST_WORLD_ZOOM = 1.75;
    // The largest interface scale ("large").
    static constexpr double LARGEST_INTERFACE_SCALE = 1.56;
};
