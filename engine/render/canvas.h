#pragma once

// The drawing API of draw callbacks. Every call is recorded as a command in the item's local space and
// tessellated at once into the list's vertex cache: strokes become quads with mitred joins, discs get a
// segment count that follows their size on screen, polygons are ear-clipped, repeating textures are cut into
// whole texture cells. Each draw_set_transform replaces the previous draw transform; it never stacks.

#include <memory>
#include <span>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/core/transform2d.h"
#include "engine/core/vector2.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

class StyleBox;
struct CanvasScratch;

class Canvas {
public:
    // Recording
    Canvas(DrawList& list, const RecordContext& context);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    const RecordContext& get_context() const { return context_; }
    DrawList& get_list() { return list_; }

    // Later calls map local p to origin + R(rotation) * (scale * p).
    void draw_set_transform(Vector2 origin, double rotation = 0.0, Vector2 scale = {1.0, 1.0});
    void draw_set_transform_matrix(const Transform2D& matrix);
    const Transform2D& get_draw_transform() const { return transform_; }

    // Strokes
    void draw_line(Vector2 from, Vector2 to, Color color, double width = 1.0, bool antialiased = false);
    void draw_polyline(std::span<const Vector2> points, Color color, double width = 1.0, bool antialiased = false);
    // point_count points from start to end angle; 0..2 pi closes into a ring.
    void draw_arc(Vector2 center, double radius, double start_angle, double end_angle, int point_count, Color color,
                  double width = 1.0, bool antialiased = false);

    // Shapes
    void draw_circle(Vector2 center, double radius, Color color, bool antialiased = false);
    void draw_rect(const Rect2& rect, Color color, bool filled = true, double width = 1.0);
    void draw_colored_polygon(std::span<const Vector2> points, Color color);
    // Triangles with a colour per vertex (shadows and feathers of style boxes); indices empty: consecutive.
    void draw_colored_triangles(std::span<const Vector2> points, std::span<const Color> colors,
                                std::span<const std::uint32_t> indices = {});

    // Textures
    void draw_polygon(std::span<const Vector2> points, std::span<const Vector2> uvs, const TextureRef& texture,
                      Color modulate = colors::WHITE);
    void draw_texture(const TextureRef& texture, Vector2 position, Color modulate = colors::WHITE);
    // A negative rect size mirrors the picture on that axis.
    void draw_texture_rect(const TextureRef& texture, const Rect2& rect, bool tile = false,
                           Color modulate = colors::WHITE);
    void draw_texture_rect_region(const TextureRef& texture, const Rect2& rect, const Rect2& source_px,
                                  Color modulate = colors::WHITE);
    void draw_mesh(const std::shared_ptr<const Mesh>& mesh, const TextureRef& texture, Color modulate = colors::WHITE);

    // Text
    // `baseline` is the left end of the first line's baseline. With max_width > 0 lines are aligned within
    // it and glyphs past it are cut.
    void draw_string(const Font& font, Vector2 baseline, std::string_view text,
                     HorizontalAlignment align = HorizontalAlignment::Left, double max_width = -1.0, int font_size = 16,
                     Color color = colors::WHITE);
    void draw_string_outline(const Font& font, Vector2 baseline, std::string_view text, HorizontalAlignment align,
                             double max_width, int font_size, int outline_size, Color color);

    // Style boxes
    void draw_style_box(const StyleBox& style, const Rect2& rect);

private:
    // Recording
    DrawCommand& begin_command(DrawCommandKind kind, Color color);
    void end_command();
    std::uint32_t store_points(std::span<const Vector2> points);
    // Screen px per local unit of the draw transform's space, averaged over its axes.
    double screen_scale() const;
    // Strokes
    void stroke(std::span<const Vector2> points, Color color, double width, bool antialiased);
    // Textures
    void textured_polygon(std::span<const Vector2> points, std::span<const Vector2> uvs, const TextureRef& texture,
                          Color modulate, bool repeat);
    // Text
    void text_command(const Font& font, Vector2 baseline, std::string_view text, HorizontalAlignment align,
                      double max_width, int font_size, int outline_size, Color color);

    DrawList& list_;
    RecordContext context_;
    Transform2D transform_;
    // Working buffers, borrowed for the canvas's life from a set kept between recordings.
    std::unique_ptr<CanvasScratch> scratch_;
};

} // namespace engine
