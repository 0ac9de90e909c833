/*
 * Draws the manifest's pictures that exist and load under a data root side by side on one gray
 * sheet, at their drawn size, and saves it as a PNG. A first pass loads each picture and gives it
 * a place in rows; only then is the sheet's height known, so a second pass draws them.
 */
#include "tools/bake_assets/contact_sheet.h"

#include "tools/bake_assets/asset_manifest.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

struct Placed {
    SDL_Surface* surface;
    SDL_Rect rect;
};

// Returns a new RGBA surface that the caller must free, or null when the file cannot be read or
// converted. Blending is set so that the gray sheet shows through clear parts.
SDL_Surface* load(const PictureRule& rule, const std::string& path) {
    SDL_Surface* loaded = nullptr;
    if (rule.svg) {
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        // The 1 makes the library close the file, whether or not loading succeeds.
        if (file != nullptr) loaded = IMG_LoadTyped_RW(file, 1, "SVG");
    } else {
        loaded = IMG_Load(path.c_str());
    }
    if (loaded == nullptr) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba != nullptr) SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_BLEND);
    return rgba;
}

} // namespace

bool ContactSheet::render(const std::string& root, const std::string& out) {
    constexpr int GAP = 12;
    std::vector<Placed> placed;
    int x = GAP, y = GAP, row_height = 0;
    for (const PictureRule& rule : AssetManifest::pictures()) {
        const std::string path = root + "/" + rule.path;
        if (!std::filesystem::exists(path)) continue;
        SDL_Surface* surface = load(rule, path);
        if (surface == nullptr) continue;
        // Boss strips are drawn six times their pixel size; everything else at its listed drawn width.
        double width = rule.strip_height > 0 ? surface->w * 6.0 : rule.drawn_width;
        width = std::min<double>(width, MAX_DRAWN_WIDTH);
        // Height follows from the capped width and the loaded picture's own proportions: 1024 x
        // 320 drawn 448 wide is 140 high. At least one pixel is kept each way.
        const int w = std::max(1, static_cast<int>(std::lround(width)));
        const int h = std::max(1, static_cast<int>(std::lround(width * surface->h / surface->w)));
        // The second test stops a picture too wide for the sheet from opening a new row when the
        // current one is still empty.
        if (x + w + GAP > SHEET_WIDTH && x > GAP) {
            x = GAP;
            y += row_height + GAP;
            row_height = 0;
        }
        placed.push_back({surface, {x, y, w, h}});
        x += w + GAP;
        row_height = std::max(row_height, h);
    }
    // With no pictures this is 12 + 0 + 12 = 24, so an empty sheet is still saved.
    const int height = y + row_height + GAP;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, SHEET_WIDTH, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (sheet == nullptr) return false;
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 0x80, 0x80, 0x80, 0xff));
    const Uint32 frame = SDL_MapRGBA(sheet->format, 0x6a, 0x6a, 0x6a, 0xff);
    for (Placed& p : placed) {
        // A faint frame shows where a mostly clear picture (glints, ripples, bands) begins and ends.
        const SDL_Rect edges[4] = {{p.rect.x - 1, p.rect.y - 1, p.rect.w + 2, 1},
                                   {p.rect.x - 1, p.rect.y + p.rect.h, p.rect.w + 2, 1},
                                   {p.rect.x - 1, p.rect.y, 1, p.rect.h},
                                   {p.rect.x + p.rect.w, p.rect.y, 1, p.rect.h}};
        SDL_FillRects(sheet, edges, 4, frame);
        // Blitting may clip p.rect, so the frame is worked out from it beforehand.
        SDL_BlitScaled(p.surface, nullptr, sheet, &p.rect);
        SDL_FreeSurface(p.surface);
    }
    std::error_code error;
    // An error here is ignored; if the folder is really unusable, saving fails and reports it.
    std::filesystem::create_directories(std::filesystem::path(out).parent_path(), error);
    const bool saved = IMG_SavePNG(sheet, out.c_str()) == 0;
    if (!saved)
        std::fprintf(stderr, "%s: %s\n", out.c_str(), IMG_GetError());
    else
        std::printf("contact sheet: %zu pictures -> %s\n", placed.size(), out.c_str());
    SDL_FreeSurface(sheet);
    return saved;
}
