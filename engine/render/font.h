#pragma once

// A typeface at any pixel size: measuring in canvas units (identical with and without a window) and the
// glyph atlases that text quads sample. Each (size, outline) opens its own SDL_ttf instance; glyphs are
// rasterised at size x the window's pixel scale so text stays crisp on large and high-DPI screens, while
// layout uses only the canvas-unit metrics. A fallback face serves the few symbols the main face lacks.
// Each face file is opened once and shared by every instance: a CJK collection is tens of megabytes, and
// the interface asks for dozens of sizes before its first frame.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/rect2.h"
#include "engine/core/vector2.h"
#include "engine/render/texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class HorizontalAlignment { Left, Center, Right };

// One glyph placed by the layout, relative to the line's baseline start.
struct GlyphPlacement {
    char32_t code_point = 0;
    double x = 0.0; // pen position in canvas units
    double advance = 0.0;
    bool fallback = false;
};

// A glyph's place in an atlas page, in atlas pixels, with its offset from the pen at the baseline.
struct AtlasGlyph {
    int page = -1; // -1: nothing to draw (a space)
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    double left = 0.0; // bitmap's left edge from the pen, atlas pixels
    double top = 0.0;  // bitmap's top edge above the baseline, atlas pixels
};

class Font {
public:
    // The collection face whose family names the Simplified Chinese variant is chosen at run time.
    // `fallback_path` may be empty.
    static std::shared_ptr<Font> load(const std::string& path, int face_index, const std::string& fallback_path = "");
    // Noto Sans CJK SC (from <data>/assets/fonts, else the system fonts) with DejaVu Sans as fallback;
    // null when neither is installed.
    static std::shared_ptr<Font> load_default(const std::string& data_root = "");
    // The index of the face of `collection` whose family name is `family`, else the first that contains it;
    // -1 if none. The names come from the file's name tables, without opening a face.
    static int find_face_index(const std::string& collection, std::string_view family);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& get_path() const { return path_; }
    int get_face_index() const { return face_index_; }
    std::string get_family_name() const;

    // Metrics at a size in canvas units.
    double get_ascent(int size) const;
    double get_descent(int size) const;
    double get_height(int size) const; // ascent + descent
    double get_line_height(int size) const;
    // Width of the widest line and height of all lines ("\n" breaks); one line's height for empty text.
    Vector2 get_string_size(std::string_view text, int size) const;
    double get_string_width(std::string_view text, int size) const;
    bool has_glyph(char32_t code_point) const;

    // How often a face file (main or fallback) was opened; each is opened at most once per font.
    int get_file_open_count() const { return file_open_count_; }

    // One line laid out glyph by glyph (kerning included); "\n" is not expected here.
    void layout_line(std::string_view line, int size, std::vector<GlyphPlacement>& out) const;

    // Atlas of (size, outline, raster size); raster size = round(size x pixel scale), at least 1.
    const AtlasGlyph& get_atlas_glyph(char32_t code_point, bool fallback, int size, int outline, int raster_size) const;
    TextureRef get_atlas_page(int size, int outline, int raster_size, int page) const;

private:
    Font() = default;
    struct Instance;
    struct Atlas;
    class FaceFile;

    Instance* instance(int size, int outline, bool fallback) const;
    const FaceFile* face_file(bool fallback) const;
    Atlas& atlas(int size, int outline, int raster_size) const;
    double glyph_advance(char32_t c, bool fallback, int size) const;

    std::string path_;
    int face_index_ = 0;
    std::string fallback_path_;
    // Declared before the instances, which read from them until they close.
    mutable std::shared_ptr<FaceFile> main_file_;
    mutable std::shared_ptr<FaceFile> fallback_file_;
    mutable bool main_file_tried_ = false;
    mutable bool fallback_file_tried_ = false;
    mutable int file_open_count_ = 0;
    mutable std::map<std::tuple<int, int, bool>, std::unique_ptr<Instance>> instances_;
    mutable std::map<std::tuple<int, int, int>, std::unique_ptr<Atlas>> atlases_;
    mutable std::vector<GlyphPlacement> measure_scratch_;
};

// The outline stroke width N maps to this SDL_ttf outline radius (kept in one place to tune).
int font_outline_radius(int outline_size);

} // namespace engine
