/*
 * Spells out in code the tables of pictures, sounds, tunes and fonts the game's data is held to,
 * and hands them out read-only. Short name lists and the character table feed build_pictures,
 * which adds a rule per picture with its size and then tightens some of them with bands, regions
 * or flags. Each table is built on the first call that asks for it and kept until the program
 * exits, so references and pointers into it stay valid. The lookup by file searches that same
 * picture table by the end of a path.
 */
#include "tools/bake_assets/asset_manifest.h"

#include <array>
#include <cmath>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

// The names go straight into file names, and the array size must match the list: a name too many
// does not compile, while a name too few leaves an empty entry that would ask for
// "fish_fishing-.png".
constexpr std::array<std::string_view, 29> FISH = {
        "bluegill",          "crappie",      "yellowperch", "brooktrout", "carp",
        "bigmouthbass",      "rainbowtrout", "eel",         "harborpike", "northernpike",
        "sharptoothcatfish", "longnosegar",  "piranha",     "sturgeon",   "salmon",
        "sockeyesalmon",     "kingsalmon",   "dorado",      "bluemarlin", "sailfish",
        "sandbarshark",      "angler",       "cod",         "haddock",    "mackerel",
        "pollock",           "pinksalmon",   "tuna",        "whitemarlin"};

// Region and feet are in pixels of the full 1100 x 1400 canvas; build_pictures scales both by
// NPC_BAKE_SCALE. The key names the picture file and also picks out the taller rod keeper.
struct Npc {
    std::string_view key;
    PixelRect region;
    int feet_x;
};

constexpr std::array<Npc, 10> NPCS = {{
        {"inlet", {290, 274, 626, 1008}, 535},
        {"researcher", {184, 166, 720, 1166}, 545},
        {"accountant", {210, 200, 652, 1104}, 530},
        {"hand_net", {152, 176, 884, 1144}, 515},
        {"net", {224, 226, 784, 1036}, 535},
        {"rod", {250, 280, 656, 922}, 540},
        {"basket", {216, 168, 656, 1158}, 540},
        {"waterwheel", {162, 196, 886, 1122}, 515},
        {"ice_master", {236, 218, 674, 1088}, 535},
        {"geothermal", {228, 148, 710, 1190}, 535},
}};

// The characters are drawn 95 px high (105 the rod keeper) on a canvas drawn at 1100 x 1400; at the closest
// zoom and the largest interface scale that is under 0.32 of their region, so the canvas is baked at that.
constexpr int NPC_CANVAS_WIDTH = 1100;
constexpr int NPC_CANVAS_HEIGHT = 1400;
// The rod keeper is the tight case: 105 * 1.75 * 1.56 = 286.65 screen pixels over a region 922
// high needs a scale of 0.311. A shorter region, a taller figure or a closer zoom can push that
// past 0.32 and blur the figure.
constexpr double NPC_BAKE_SCALE = 0.32;

// Rounds the near edges down and the far edges up, so the result covers the whole scaled rectangle
// and no half-covered edge pixel falls outside. At 0.32, {290, 274, 626, 1008} spans 92.8 to
// 293.12 across and 87.68 to 410.24 down, which gives {92, 87, 202, 324}. Scaling w and h directly
// could come out a pixel short.
PixelRect scaled_outward(const PixelRect& r, double scale) {
    const int x0 = int(std::floor(r.x * scale)), y0 = int(std::floor(r.y * scale));
    const int x1 = int(std::ceil((r.x + r.w) * scale)), y1 = int(std::ceil((r.y + r.h) * scale));
    return {x0, y0, x1 - x0, y1 - y0};
}

constexpr std::array<std::string_view, 16> PANEL_ICONS = {
        "inlet", "nursery", "speed",  "quality", "hand_net", "barrier_net", "basket", "cleanup",
        "bait",  "rod",     "spring", "wheel",   "ice_hole", "reeds",       "gravel", "tree"};

// Sets only what every picture has. The other fields keep the defaults of PictureRule, so no band,
// region or flag applies until build_pictures sets it.
PictureRule picture(std::string path, int width, int height, SizeRule size, double drawn_width) {
    PictureRule rule;
    rule.path = std::move(path);
    rule.width = width;
    rule.height = height;
    rule.size = size;
    rule.drawn_width = drawn_width;
    return rule;
}

// The order of the calls here is the order in which picture_for searches and the contact sheet
// lays the pictures out.
std::vector<PictureRule> build_pictures() {
    std::vector<PictureRule> rules;
    // The returned reference points into the vector, and the next add may move its storage. Finish
    // setting a rule's extra fields before adding another.
    auto add = [&](std::string path, int w, int h, SizeRule size, double drawn) -> PictureRule& {
        return rules.emplace_back(picture(std::move(path), w, h, size, drawn));
    };

    // Drawn widths are written as pixel width times drawing scale, here 32 * 1.35 = 43.2.
    for (const std::string_view fish : FISH) {
        add("art/fish/fish_fishing-" + std::string(fish) + ".png", 32, 16, SizeRule::Exact, 32 * 1.35);
    }
    add("art/fish_fishing-junkwood.png", 32, 32, SizeRule::Proposed, 32 * 1.35);
    add("art/fish_loot-bottledrainbow.png", 32, 32, SizeRule::Proposed, 32 * 1.2);
    add("art/fish_fishing-junkwood2.png", 32, 32, SizeRule::Proposed, 32 * 1.35);
    add("art/fish_fishing-junkboot1.png", 32, 32, SizeRule::Proposed, 32 * 1.25);
    add("art/fish_fishing-junkglove1.png", 32, 32, SizeRule::Proposed, 32 * 1.2);
    add("art/fish_fishing-junkarmor1.png", 32, 32, SizeRule::Proposed, 32 * 1.15);
    add("art/fish_fishing-ancientcoin.png", 32, 32, SizeRule::Proposed, 32 * 1.05);
    add("assets/pixel/bank_rocks.png", 48, 40, SizeRule::Proposed, 48 * 0.78);
    for (int i = 1; i <= 4; ++i) {
        add("assets/pixel/drift_treasure_" + std::to_string(i) + ".png", 24, 24, SizeRule::Proposed, 24 * 1.55);
    }

    // Both arrays are read by the same index, so a new tile needs an entry in each and a higher
    // loop bound. Only the first, "base", has to be opaque.
    const double tile_drawn[] = {64, 96, 144, 80};
    const char* tiles[] = {"base", "flow", "glints", "tileset_detail"};
    for (int i = 0; i < 4; ++i) {
        PictureRule& tile = add(std::string("assets/pixel/water_surface_") + tiles[i] + ".png", 64, 64, SizeRule::Exact,
                                tile_drawn[i]);
        tile.seamless = true;
        tile.generated = true;
        tile.opaque = i == 0;
    }
    PictureRule& ripples = add("art/map/PNG/water_detilazation.png", 688, 512, SizeRule::Exact, 688 * 0.6);
    // The sheet divides evenly into 4 columns (688 / 172) and 8 rows (512 / 64); a change of size
    // or cell must keep that.
    ripples.cell_w = 172;
    ripples.cell_h = 64;
    ripples.generated = true;

    // The folder name does not make a picture one the bake paints itself. Only the generated flag
    // does, and the trees, shrubs and pond below go without it.
    const std::string valley = "assets/generated/valley/";
    PictureRule& meadow = add(valley + "meadow_calm.png", 1024, 1024, SizeRule::Exact, 1024 * 0.42);
    meadow.seamless = meadow.opaque = meadow.generated = true;
    // The drawn width is chosen so that the band, not the whole picture, comes out 60 high: rows
    // 195 to 530 inclusive are 336 rows, and 1024 * 60 / 336 is about 182.9. The path below does
    // the same with its 491 rows and a height of 76. Moving a band means changing the divisor too.
    PictureRule& bank = add(valley + "riverbank_calm.png", 1024, 720, SizeRule::Exact, 1024 * 60.0 / 336.0);
    bank.band_top = 195;
    bank.band_bottom = 530;
    bank.generated = true;
    PictureRule& path = add(valley + "path_calm.png", 1024, 720, SizeRule::Exact, 1024 * 76.0 / 491.0);
    path.band_top = 110;
    path.band_bottom = 600;
    path.generated = true;
    for (const char* tree : {"tree_simple", "birch_simple", "willow_simple"}) {
        // The size is only proposed, but the aspect is required: a tree of 256 x 256 draws a
        // warning, one of 512 x 400 fails.
        add(valley + tree + ".png", 512, 512, SizeRule::Proposed, 240).aspect = 1.0;
    }
    add(valley + "root_grass_simple.png", 192, 64, SizeRule::Proposed, 100);
    add(valley + "flowers_simple.png", 128, 96, SizeRule::Proposed, 80);
    add(valley + "shrub_simple.png", 128, 96, SizeRule::Proposed, 90);
    add(valley + "pond_simple.png", 320, 200, SizeRule::Proposed, 260);

    const std::string biomes = "assets/generated/biomes/";
    for (const char* ground : {"snow_ground_calm", "gorge_ground_calm", "lava_ground_calm"}) {
        PictureRule& rule = add(biomes + ground + ".png", 1440, 1200, SizeRule::Proposed, 4200);
        rule.aspect = 1.2;
        rule.opaque = true;
        rule.generated = true;
    }
    for (const char* strip : {"snow_bank_calm", "gorge_bank_calm", "lava_bank_calm", "dust_path_calm"}) {
        // Goes through string_view because comparing two char pointers would compare addresses,
        // not text.
        const bool is_path = std::string_view(strip) == "dust_path_calm";
        // The 192 is the middle 60 % of the proposed 320 rows, the part band_middle keeps. A bank
        // is drawn with that band 84 high, 1024 * 84 / 192 = 448 wide; the path uses 76.
        PictureRule& rule =
                add(biomes + strip + ".png", 1024, 320, SizeRule::Proposed, 1024 * (is_path ? 76.0 : 84.0) / 192.0);
        rule.band_middle = true;
        rule.generated = true;
    }
    add(biomes + "snow_tree_simple.png", 256, 320, SizeRule::Proposed, 136);
    add(biomes + "limestone_simple.png", 256, 192, SizeRule::Proposed, 200);
    add(biomes + "basalt_simple.png", 256, 192, SizeRule::Proposed, 200);
    add(biomes + "lava_pool_simple.png", 256, 160, SizeRule::Proposed, 172);

    const std::string facilities = "assets/generated/facilities/";
    for (int i = 1; i <= 5; ++i) {
        add(facilities + "net_" + std::to_string(i) + "_bold.png", 40, 120, SizeRule::Proposed, 40).aspect = 1.0 / 3.0;
    }
    add(facilities + "basket_simple.png", 64, 64, SizeRule::Proposed, 72);
    add(facilities + "spring_simple.png", 64, 64, SizeRule::Proposed, 58);
    // The width may differ with a warning, while the height of 96 is required.
    add(facilities + "rod_simple.png", 48, 96, SizeRule::Proposed, 48).required_height = 96;
    add(facilities + "hand_net_simple.png", 64, 64, SizeRule::Proposed, 64).aspect = 1.0;
    for (int i = 1; i <= 5; ++i) {
        add(facilities + "hatchery_" + std::to_string(i) + "_dry.png", 96, 64, SizeRule::Proposed, 96);
    }
    add(facilities + "ice_hole_simple.png", 64, 64, SizeRule::Proposed, 66).aspect = 1.0;
    for (int i = 1; i <= 6; ++i) {
        add(facilities + "inlet_" + std::to_string(i) + "_dry.png", 480, 360, SizeRule::Proposed, 400);
    }
    add(facilities + "reeds.png", 64, 64, SizeRule::Proposed, 56);
    add(facilities + "gravel.png", 128, 64, SizeRule::Proposed, 96);
    add(facilities + "fishpass_dry.png", 384, 128, SizeRule::Proposed, 195);
    add(facilities + "waterwheel_simple.png", 96, 96, SizeRule::Proposed, 70);
    add(facilities + "waterwheel_support_simple.png", 96, 64, SizeRule::Proposed, 82);
    add(facilities + "warehouse_simple.png", 96, 80, SizeRule::Proposed, 72);

    for (const Npc& npc : NPCS) {
        const double drawn_height = npc.key == "rod" ? 105.0 : 95.0;
        // Rounded rather than cut off, since 0.32 has no exact binary form and a product just
        // under a whole number would lose a pixel. The canvas comes to 352 x 448.
        const int width = int(std::lround(NPC_CANVAS_WIDTH * NPC_BAKE_SCALE));
        const int height = int(std::lround(NPC_CANVAS_HEIGHT * NPC_BAKE_SCALE));
        // The drawn height belongs to the figure's region, so the canvas around it is drawn larger
        // in proportion: for a region 1008 high, 1100 * 95 / 1008 is about 103.7 wide.
        PictureRule& rule = add("assets/generated/npcs/" + std::string(npc.key) + "_simple.png", width, height,
                                SizeRule::Exact, NPC_CANVAS_WIDTH * drawn_height / npc.region.h);
        rule.region_rule = RegionRule::Figure;
        rule.region = scaled_outward(npc.region, NPC_BAKE_SCALE);
        rule.feet_x = int(std::lround(npc.feet_x * NPC_BAKE_SCALE));
        rule.bake_scale = NPC_BAKE_SCALE;
        rule.largest_drawn_height =
                drawn_height * AssetManifest::LARGEST_WORLD_ZOOM * AssetManifest::LARGEST_INTERFACE_SCALE;
    }

    for (int n = 2; n <= 6; ++n) {
        for (const auto& [strip, frames] : {std::pair{"Idle", 4}, std::pair{"Walk", 6}, std::pair{"Attack", 8},
                                            std::pair{"Hurt", 2}, std::pair{"Death", 7}}) {
            // Width and drawn width stay 0 because a strip's width depends on its number of
            // frames. The contact sheet sizes strips from the loaded picture instead.
            PictureRule& rule =
                    add("art/BOSS/" + std::to_string(n) + "/" + strip + ".png", 0, 48, SizeRule::Proposed, 0);
            rule.strip_height = 48;
            rule.strip_frames = frames;
            // The health bar floats over the idle figure's highest row, so that row must not bob.
            rule.steady_top = std::string_view(strip) == "Idle";
        }
    }

    add("art/ui/generated/npc_panel_shell.png", 700, 560, SizeRule::Exact, 700);
    add("assets/generated/icons/coin_runtime.png", 64, 64, SizeRule::Exact, 36);
    add("assets/generated/icons/ecology_runtime.png", 64, 64, SizeRule::Proposed, 38);
    for (const char* icon : {"menu_runtime", "map_runtime", "gm_runtime"}) {
        add(std::string("assets/generated/icons/") + icon + ".png", 64, 64, SizeRule::Proposed, 68);
    }
    for (const std::string_view icon : PANEL_ICONS) {
        add("assets/generated/npc_panel_icons/" + std::string(icon) + ".png", 48, 48, SizeRule::Proposed, 42);
    }
    add("art/ui/Icons/IconsLight/LockClosed.png", 64, 64, SizeRule::Proposed, 28);
    for (const auto& [svg, w, h] :
         {std::tuple{"assets/ui/fish_crown.svg", 58, 46}, std::tuple{"assets/ui/ad_video.svg", 32, 32},
          std::tuple{"assets/audio/river/slider_thumb.svg", 32, 32}}) {
        PictureRule& rule = add(svg, w, h, SizeRule::Exact, w);
        rule.svg = true;
    }
    // The region ends exactly at the smallest size allowed (8 + 1910 = 1918, 178 + 454 = 632), so
    // a smaller picture could not hold it. Its 1910 columns are drawn 404 wide, which makes the
    // whole picture about 405.7.
    PictureRule& button =
            add("assets/generated/start_menu/button_blank.png", 1918, 632, SizeRule::AtLeast, 1918 * 404.0 / 1910.0);
    button.region_rule = RegionRule::Content;
    button.region = {8, 178, 1910, 454};
    add("assets/generated/start_menu/river_backdrop.png", 1920, 1080, SizeRule::Proposed, 1920).opaque = true;
    // Here the region's height sets the scale: its 330 rows are drawn 216 high.
    PictureRule& title = add("art/ui/custom_main_menu.png", 1020, 390, SizeRule::AtLeast, 1020 * 216.0 / 330.0);
    title.region_rule = RegionRule::Content;
    title.region = {70, 60, 950, 330};
    PictureRule& map =
            add("assets/generated/world_map/five_basins_parchment_simple.png", 860, 890, SizeRule::AtLeast, 1280);
    // Only this 100 x 90 patch in the corner of the smallest size has to tile, not the whole map.
    map.region_rule = RegionRule::Seamless;
    map.region = {760, 800, 100, 90};
    add("assets/ui/taptap/login_mobile_blue.png", 648, 120, SizeRule::Proposed, 324);
    return rules;
}

// Each entry is filled by position: key, path, seconds, then whether the file is an MP3. Keep that
// order when adding a sound.
std::vector<SoundRule> build_sounds() {
    return {
            {"coin", "assets/audio/river/coin.wav", 0.35, false},
            {"click", "assets/audio/river/click.wav", 0.04, false},
            {"upgrade", "assets/audio/ui/upgrade.wav", 0.5, false},
            {"reward", "assets/audio/ui/reward.wav", 0.9, false},
            {"notice", "assets/audio/ui/notice.wav", 0.8, false},
            {"boss", "assets/audio/ui/boss.wav", 1.5, false},
            {"cast", "assets/audio/user/hand_net.mp3", 0.45, true},
            {"splash", "assets/audio/river/net_water.wav", 0.3, false},
            {"catch", "assets/audio/river/net_lift.wav", 0.5, false},
            {"auto_catch", "assets/audio/fishing_demo/Fish_Bucket_Splash.wav", 0.4, false},
            {"discovery", "assets/audio/fishing_demo/Catch_Perfect.wav", 0.8, false},
            {"legendary", "assets/audio/fishing_demo/Catch_Legendary_Reward.wav", 1.8, false},
    };
}

} // namespace

const std::vector<PictureRule>& AssetManifest::pictures() {
    static const std::vector<PictureRule> rules = build_pictures();
    return rules;
}

// Compares the end of the file's path with each rule in turn and returns the first match. The
// pointer goes into the shared table, so the caller must not free it.
const PictureRule* AssetManifest::picture_for(const std::string& file) {
    for (const PictureRule& rule : pictures()) {
        // The length test comes first because the subtraction is unsigned and would wrap around
        // for a file shorter than the rule's path.
        if (file.size() < rule.path.size() || file.compare(file.size() - rule.path.size(), rule.path.size(), rule.path))
            continue;
        // The match must begin at a folder boundary: "data/assets/fonts.png" would match a rule
        // "assets/fonts.png", but "myassets/fonts.png" would not. Equal lengths are accepted
        // first, which keeps the index from going below 0.
        if (file.size() == rule.path.size() || file[file.size() - rule.path.size() - 1] == '/') return &rule;
    }
    return nullptr;
}

const std::vector<SoundRule>& AssetManifest::sounds() {
    static const std::vector<SoundRule> rules = build_sounds();
    return rules;
}

const std::vector<std::string>& AssetManifest::music() {
    static const std::vector<std::string> tracks = {"assets/audio/user/bgm1.mp3", "assets/audio/user/bgm2.mp3"};
    return tracks;
}

const std::vector<std::string>& AssetManifest::fonts() {
    static const std::vector<std::string> fonts = {"assets/fonts/NotoSansCJK-Bold.ttc",
                                                   "assets/fonts/DejaVuSans-Bold.ttf"};
    return fonts;
}
