#pragma once

// The retained drawing of one canvas item: the commands its draw callback recorded, readable by tests, and
// the triangles they were tessellated into once, at recording. Replay multiplies the cached vertices by the
// item's current transform and nothing else, so a world paint recorded a few times a second costs only a
// transform per vertex on every other frame.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/core/transform2d.h"
#include "engine/core/vector2.h"
#include "engine/render/output_geometry.h"

namespace engine {

class Texture;
class Font;
struct Mesh;

enum class TextureRepeat { Inherit, Enabled, Disabled };
// Glyph atlases grow while text recorded earlier still samples them, so text UVs are atlas pixels, turned
// into 0..1 at replay by the page's size then.
enum class UvUnits { Normalized, Texels };

// What the owning item's state says at the moment of recording.
struct RecordContext {
    bool repeat = false;
    TextureFilter filter = TextureFilter::Linear; // resolved: Nearest or Linear
    double pixel_scale = 1.0;                     // screen px per local unit: feather width, circle segments
};

enum class DrawCommandKind {
    Line,
    Polyline,
    Arc,
    Circle,
    Rect,
    ColoredPolygon,
    ColoredTriangles,
    Polygon,
    TextureRect,
    TextureRectRegion,
    Mesh,
    String,
    StyleBox,
};

// One recorded call with its parameters. Point lists live in the list's shared pool (see DrawList::points).
struct DrawCommand {
    DrawCommandKind kind = DrawCommandKind::Line;
    Transform2D transform; // the draw transform in force when the call was made
    Color color;           // the colour or modulate argument
    std::shared_ptr<const Texture> texture;
    std::shared_ptr<const Mesh> mesh;
    const Font* font = nullptr;

    std::uint32_t first_point = 0; // a line's two ends, a polyline's or polygon's points, then UVs
    std::uint32_t point_count = 0;
    Rect2 rect;   // rect, texture rect, style box rect; for arcs and circles: centre in position, radius in size.x
    Rect2 source; // region in texture pixels
    double width = 1.0;
    double start_angle = 0.0;
    double end_angle = 0.0;
    int segments = 0; // arc point count as given; circle segments as chosen
    bool antialiased = false;
    bool filled = true;
    bool tile = false;
    std::string text;
    double font_size = 0.0;
    int outline_size = 0;
    int align = 0; // HorizontalAlignment as int
    double max_width = -1.0;

    // The triangles this call produced: a range of the list's indices (a mesh call adds a mesh batch instead).
    std::uint32_t first_index = 0;
    std::uint32_t index_count = 0;
};

// A cached vertex: position after the draw transform, in the item's local space.
struct DrawVertex {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    Color color;
};

// A run of indexed triangles sharing one texture (or none). A mesh batch reads the shared mesh instead of
// the cache, under its own transform.
struct DrawBatch {
    std::shared_ptr<const Texture> texture;
    TextureFilter filter = TextureFilter::Inherit; // Inherit: the item's filter; text atlases force Linear
    std::uint32_t first_index = 0;                 // into the list's indices, which are absolute vertex numbers
    std::uint32_t index_count = 0;
    std::uint32_t first_vertex = 0; // a batch's vertices are contiguous: all made while it was the last one
    std::uint32_t vertex_count = 0;
    // Local units per texel along the drawn picture (mesh units for a mesh batch), so replay can pick the mip
    // level nearest the drawn scale.
    float texel_size = 0.0f;
    UvUnits uv_units = UvUnits::Normalized;
    std::shared_ptr<const Mesh> mesh;
    Transform2D mesh_transform;
    Color mesh_modulate;
};

class DrawList {
public:
    DrawList() = default;
    // A small list that dies hands its grown storage to the next list of its thread that records for the
    // first time: a river spawning and losing fish all the time then records each newcomer into storage
    // that has already grown.
    ~DrawList();
    DrawList(const DrawList&) = default;
    DrawList& operator=(const DrawList&) = default;
    DrawList(DrawList&&) = default;
    DrawList& operator=(DrawList&&) = default;

    void clear();
    bool empty() const { return commands_.empty(); }

    const std::vector<DrawCommand>& commands() const { return commands_; }
    std::span<const Vector2> points(const DrawCommand& command) const;
    // The UVs of a textured polygon, stored after its points.
    std::span<const Vector2> uvs(const DrawCommand& command) const;

    const std::vector<DrawVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    std::size_t vertex_count() const;

    // Bounding box of the cached geometry in local space (empty list: zero rect).
    Rect2 get_bounds() const;

    // Changes with every clear and every recorded call.
    std::uint64_t get_version() const { return version_; }

private:
    friend class Canvas;
    friend class GeometryBuilder;
    friend struct SpareDrawStorage;

    // Takes the storage of a list that died, when this one has never recorded anything.
    void adopt_spare_storage();

    std::vector<DrawCommand> commands_;
    std::vector<Vector2> point_pool_;
    std::vector<DrawVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<DrawBatch> batches_;
    // Heap buffers of the last recording's long texts, for the next recording's to reuse.
    std::vector<std::string> spare_text_;
    std::uint64_t version_ = 0;
    // The renderer's own: what it last built from this list.
    mutable BuiltGeometry built_;
};

} // namespace engine
