/*
 * Turns a queue of recorded draw lists into one vertex array, one index array and a run of output
 * batches, with positions in output pixels and colours already modulated. The queue is walked in
 * order, so drawing order is kept, and neighbouring pieces that share texture, blend and clip fall
 * into one batch. Each list carries a copy of its last transformed vertices, and that copy is
 * reused while the list, scale, transform and modulation stay the same. The batches, arrays and
 * counters describe the latest build until the next one resets them, and the shaded area is
 * measured from them.
 */
#include "engine/render/geometry_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/render/convex_clip.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

// Only the live count of vertices goes back to zero; the vertex array keeps its size and old
// contents, so vertex_count_, not vertices_.size(), says how much is valid.
void GeometryBuilder::build(std::span<const RenderItem> queue) {
    vertex_count_ = 0;
    transformed_ = 0;
    indices_.clear();
    batches_.clear();
    for (const RenderItem& item : queue) {
        if (item.list == nullptr || item.list->empty()) continue;
        add_item(item);
    }
}

// Reserves room for count vertices and returns where to write them. The array at least doubles
// when it grows: with 100 slots, a need for 101 gives 200 and a need for 500 gives 500. Growth may
// move the storage, so a returned pointer holds only until the next call; later code goes back
// through indices.
OutputVertex* GeometryBuilder::append_vertices(std::size_t count) {
    const std::size_t at = vertex_count_;
    vertex_count_ += count;
    if (vertices_.size() < vertex_count_) vertices_.resize(std::max(vertex_count_, vertices_.size() * 2));
    return vertices_.data() + at;
}

// Decides whether the vertices kept in the list still hold, then emits its batches. The list has a
// single kept copy, so one queued twice in a build under different transforms is transformed again
// each time.
void GeometryBuilder::add_item(const RenderItem& item) {
    const DrawList& list = *item.list;
    BuiltGeometry& built = list.built_;
    // The comparisons are exact, so the slightest change in transform or colour forces a rebuild.
    // The batch count is checked too because built.batches is indexed in step with the list's
    // batches.
    const bool reuse = built.valid && built.list_version == list.version_ && built.output_scale == output_scale_ &&
                       built.transform == item.transform && built.modulate == item.modulate &&
                       built.batches.size() == list.batches().size();
    if (!reuse) {
        // Stays false until every batch has been emitted, so a half-filled copy is never taken for
        // a complete one.
        built.valid = false;
        built.vertices.clear();
        built.batches.assign(list.batches().size(), BuiltBatch{});
    }
    for (std::size_t b = 0; b < list.batches().size(); ++b) {
        const DrawBatch& batch = list.batches()[b];
        if (batch.index_count == 0 && !batch.mesh) continue;
        emit_batch(item, list, batch, built.batches[b], reuse);
    }
    built.valid = true;
    built.list_version = list.version_;
    built.output_scale = output_scale_;
    built.transform = item.transform;
    built.modulate = item.modulate;
}

// Returns the last batch if the new geometry can join it, else starts one. Only the last is
// considered, since joining an earlier batch would change the drawing order. The reference holds
// until the next call, which may move the batches.
OutputBatch& GeometryBuilder::open_batch(const std::shared_ptr<const TexturePixels>& pixels, TextureFilter filter,
                                         BlendMode blend, const RenderItem& item) {
    Rect2 clip;
    if (item.has_clip) {
        // Both corners are rounded, not the size, so clips that share an edge still meet. At scale
        // 1, a clip from 10.4 to 20.7 becomes 10 to 21, 11 wide, though its own width of 10.3
        // would round to 10.
        Vector2 p0 = (item.clip.position * output_scale_).round();
        Vector2 p1 = (item.clip.end() * output_scale_).round();
        clip = Rect2{p0, p1 - p0};
    }
    if (!batches_.empty()) {
        OutputBatch& last = batches_.back();
        // Without a texture the filter has no effect, so a difference in it does not split the
        // batch.
        bool same_texture = last.pixels == pixels && (!pixels || last.filter == filter);
        if (same_texture && last.blend == blend && last.has_clip == item.has_clip &&
            (!item.has_clip || last.clip == clip)) {
            return last;
        }
    }
    OutputBatch& batch = batches_.emplace_back();
    batch.pixels = pixels;
    batch.filter = filter;
    batch.blend = blend;
    batch.has_clip = item.has_clip;
    batch.clip = clip;
    batch.first_index = std::uint32_t(indices_.size());
    batch.first_vertex = std::uint32_t(vertex_count_);
    return batch;
}

void GeometryBuilder::emit_batch(const RenderItem& item, const DrawList& list, const DrawBatch& batch,
                                 BuiltBatch& built, bool reuse) {
    // The item's transform applies first and the output scale last; a mesh's own transform comes
    // before both.
    const Transform2D screen = Transform2D::scaling({output_scale_, output_scale_}) * item.transform;
    const Mesh* mesh = batch.mesh.get();
    const Transform2D xf = mesh ? screen * batch.mesh_transform : screen;
    const Color tint = mesh ? item.modulate * batch.mesh_modulate : item.modulate;

    const std::size_t count = mesh ? mesh->positions.size() : batch.vertex_count;
    const std::uint32_t min_vertex = mesh ? 0 : batch.first_vertex;
    if (count == 0) return;

    std::shared_ptr<const TexturePixels> pixels;
    TextureFilter filter = item.filter;
    if (batch.texture) {
        // The last setting that is not Inherit wins: the item's filter, then the texture's, then
        // the batch's.
        if (batch.texture->get_filter() != TextureFilter::Inherit) filter = batch.texture->get_filter();
        if (batch.filter != TextureFilter::Inherit) filter = batch.filter;
        int level = 0;
        if (batch.texel_size > 0.0f) {
            // Screen pixels per texel: below one, the nearest smaller level samples without aliasing.
            // A mesh's texel size is in its own units, under its recorded transform.
            double texel_px = batch.texel_size * std::sqrt(std::fabs(xf.determinant()));
            // The level is the rounded number of halvings: 0.3 pixels per texel gives log2(3.33) =
            // 1.74, so level 2. The test above zero keeps a collapsed transform, whose determinant
            // is 0, out of the division.
            if (texel_px > 0.0 && texel_px < 0.75) level = int(std::lround(std::log2(1.0 / texel_px)));
        }
        pixels = level > 0 ? batch.texture->mip_level(level) : batch.texture->mip_level(0);
    }

    float u_scale = 1.0f, v_scale = 1.0f;
    if (pixels && batch.uv_units == UvUnits::Texels) {
        u_scale = 1.0f / float(std::max(1, pixels->width));
        v_scale = 1.0f / float(std::max(1, pixels->height));
    }

    // The image's size is remembered beside its address because texel UVs are divided by it, so
    // kept UVs hold only for the same size. Filter and blend need no such check: they live in the
    // output batch, not in the vertices.
    const int pixels_width = pixels ? pixels->width : 0;
    const int pixels_height = pixels ? pixels->height : 0;
    // A mesh may be changed by its owner between recordings, so its vertices are always worked out again.
    if (reuse && !mesh && built.pixels == pixels.get() && built.pixels_width == pixels_width &&
        built.pixels_height == pixels_height && built.vertex_count == count) {
        // Nothing it depends on changed since the last frame: the same vertices, wherever they land now.
        const OutputVertex* kept = list.built_.vertices.data() + built.first_vertex;
        // A bright batch was kept as two blocks of count vertices, the normal pass followed by the
        // added one, and both are replayed in that order.
        for (int pass = 0; pass < (built.bright ? 2 : 1); ++pass) {
            OutputBatch& out = open_batch(pixels, filter, pass == 0 ? item.blend : BlendMode::Add, item);
            // Indices count from the batch's first vertex, so geometry joining a batch that
            // already holds 8 vertices starts at 8. It must be taken before append_vertices moves
            // the count on.
            const auto base = std::uint32_t(vertex_count_) - out.first_vertex;
            std::copy_n(kept + pass * count, count, append_vertices(count));
            append_indices(list, batch, count, base);
            out.index_count = std::uint32_t(indices_.size()) - out.first_index;
            out.vertex_count = std::uint32_t(vertex_count_) - out.first_vertex;
        }
        return;
    }

    // The normal pass: positions transformed, colours multiplied in float and rounded once, clamped to 1.
    OutputBatch& out = open_batch(pixels, filter, item.blend, item);
    const auto first_out = std::uint32_t(vertex_count_);
    const std::uint32_t index_base = first_out - out.first_vertex;
    OutputVertex* o = append_vertices(count);
    transformed_ += count;
    bool bright = false;
    for (std::size_t k = 0; k < count; ++k, ++o) {
        Vector2 p;
        Color c;
        if (mesh) {
            p = xf.xform(mesh->positions[k]);
            if (k < mesh->uvs.size()) {
                o->u = float(mesh->uvs[k].x);
                o->v = float(mesh->uvs[k].y);
            } else {
                // A mesh may have fewer UVs or colours than positions; the missing ones become 0
                // and the plain tint.
                o->u = o->v = 0.0f;
            }
            c = k < mesh->colors.size() ? mesh->colors[k] * tint : tint;
        } else {
            const DrawVertex& v = list.vertices()[min_vertex + k];
            p = xf.xform(Vector2{v.x, v.y});
            o->u = v.u * u_scale;
            o->v = v.v * v_scale;
            c = v.color * tint;
        }
        o->x = float(p.x);
        o->y = float(p.y);
        o->r = Color::to_byte(c.r);
        o->g = Color::to_byte(c.g);
        o->b = Color::to_byte(c.b);
        o->a = Color::to_byte(c.a);
        // One channel above 1 in any vertex sends the whole batch through the second pass. Alpha
        // does not count.
        bright = bright || c.r > 1.0f || c.g > 1.0f || c.b > 1.0f;
    }
    append_indices(list, batch, count, index_base);
    // The totals are written before the next open_batch, which may move the batches and leave this
    // reference dangling.
    out.index_count = std::uint32_t(indices_.size()) - out.first_index;
    out.vertex_count = std::uint32_t(vertex_count_) - out.first_vertex;
    if (bright) {
        // 8-bit colours cannot hold the brightening: the same geometry again, adding max(c - 1, 0) at the
        // same alpha.
        OutputBatch& add = open_batch(pixels, filter, BlendMode::Add, item);
        const auto first_add = std::uint32_t(vertex_count_);
        const std::uint32_t add_base = first_add - add.first_vertex;
        OutputVertex* dst = append_vertices(count);
        transformed_ += count;
        for (std::size_t k = 0; k < count; ++k) {
            Color c = mesh ? (k < mesh->colors.size() ? mesh->colors[k] * tint : tint)
                           : list.vertices()[min_vertex + k].color * tint;
            // Read by index because append_vertices may just have moved the array. Position, UV
            // and alpha are copied and only the colour changes: a red of 1.5 is drawn at 1 in the
            // first pass and adds 0.5 here, while a channel at or below 1 adds nothing.
            dst[k] = vertices_[first_out + k];
            dst[k].r = Color::to_byte(c.r - 1.0f);
            dst[k].g = Color::to_byte(c.g - 1.0f);
            dst[k].b = Color::to_byte(c.b - 1.0f);
        }
        append_indices(list, batch, count, add_base);
        add.index_count = std::uint32_t(indices_.size()) - add.first_index;
        add.vertex_count = std::uint32_t(vertex_count_) - add.first_vertex;
    }

    if (mesh) return;
    // Kept for the frames in which nothing changes; the list's copy grows once and then holds its size.
    std::vector<OutputVertex>& kept = list.built_.vertices;
    // A rebuild reached with reuse set, such as after a texture change, overwrites its old block
    // if the size still fits. Otherwise it takes a new block at the end, so the offsets of the
    // other batches stay true.
    if (!reuse || built.vertex_count != count || built.bright != bright) {
        built.first_vertex = std::uint32_t(kept.size());
        kept.resize(kept.size() + count * (bright ? 2 : 1));
    }
    std::copy_n(vertices_.data() + first_out, count, kept.data() + built.first_vertex);
    // The added pass was appended last, so its vertices are the final count entries.
    if (bright) std::copy_n(vertices_.data() + vertex_count_ - count, count, kept.data() + built.first_vertex + count);
    built.pixels = pixels.get();
    built.pixels_width = pixels_width;
    built.pixels_height = pixels_height;
    built.vertex_count = std::uint32_t(count);
    built.bright = bright;
}

// Sums the area of every triangle after cutting it to the target and its batch's clip. Overlapping
// triangles each count in full, so the result can exceed width x height.
double GeometryBuilder::get_shaded_pixels(int width, int height) const {
    double total = 0.0;
    // A triangle cut by four edges has at most seven corners.
    Vector2 a[8], b[8];
    auto cut = [](Vector2 in, Vector2 out, double t, double) { return in.lerp(out, t); };
    auto x_of = [](Vector2 p) { return p.x; };
    auto y_of = [](Vector2 p) { return p.y; };
    for (const OutputBatch& batch : batches_) {
        Rect2 bounds{0.0, 0.0, double(width), double(height)};
        if (batch.has_clip) bounds = bounds.intersection(batch.clip);
        if (!bounds.has_area()) continue;
        const Vector2 end = bounds.end();
        for (std::uint32_t k = 0; k + 2 < batch.index_count; k += 3) {
            for (int q = 0; q < 3; ++q) {
                const OutputVertex& v = vertices_[batch.first_vertex + indices_[batch.first_index + k + q]];
                a[q] = Vector2{v.x, v.y};
            }
            int n = 3;
            // Each cut reads one array and writes the other; with four cuts the result ends in a,
            // where the area is summed.
            n = clip_convex_polygon(a, n, b, bounds.position.x, 1.0, x_of, cut);
            n = clip_convex_polygon(b, n, a, end.x, -1.0, x_of, cut);
            n = clip_convex_polygon(a, n, b, bounds.position.y, 1.0, y_of, cut);
            n = clip_convex_polygon(b, n, a, end.y, -1.0, y_of, cut);
            double twice = 0.0;
            // Twice the signed area by cross products: (0,0), (10,0), (0,10) gives 100, so 50
            // pixels. The absolute value accepts either winding, and a triangle cut away entirely
            // leaves n at 0 and adds nothing.
            for (int i = 0; i < n; ++i) twice += a[i].cross(a[(i + 1) % n]);
            total += std::fabs(twice) * 0.5;
        }
    }
    return total;
}

// Appends the batch's triangles, shifted so that its first vertex lands on base.
void GeometryBuilder::append_indices(const DrawList& list, const DrawBatch& batch, std::size_t count,
                                     std::uint32_t base) {
    if (const Mesh* mesh = batch.mesh.get()) {
        if (mesh->indices.empty()) {
            // A mesh without indices uses its vertices three at a time; with 7 vertices, two
            // triangles are made and the last vertex is left out.
            for (std::uint32_t k = 0; k + 2 < count; k += 3) {
                for (std::uint32_t q = 0; q < 3; ++q) indices_.push_back(int(base + k + q));
            }
            return;
        }
        for (std::size_t k = 0; k + 2 < mesh->indices.size(); k += 3) {
            // A mesh index past its vertices would draw garbage; its triangle is left out.
            if (mesh->indices[k] >= count || mesh->indices[k + 1] >= count || mesh->indices[k + 2] >= count) continue;
            for (std::size_t q = 0; q < 3; ++q) indices_.push_back(int(base + mesh->indices[k + q]));
        }
        return;
    }
    const std::uint32_t* src = list.indices().data() + batch.first_index;
    std::size_t at = indices_.size();
    indices_.resize(at + batch.index_count);
    int* dst = indices_.data() + at;
    const std::uint32_t shift = batch.first_vertex;
    // Recorded indices count from the start of the list. With a first vertex of 40 and a base of
    // 8, index 42 becomes 8 + (42 - 40) = 10.
    for (std::uint32_t k = 0; k < batch.index_count; ++k) dst[k] = int(base + (src[k] - shift));
}

} // namespace engine
