#include "engine/render/draw_list.h"

#include <algorithm>
#include <string>

#include "engine/render/mesh.h"

namespace engine {

void DrawList::clear() {
    // clear() keeps the capacity: a list repainted 20 times a second settles into its size and stops allocating.
    for (DrawCommand& command : commands_) {
        if (command.text.capacity() > std::string().capacity()) spare_text_.push_back(std::move(command.text));
    }
    commands_.clear();
    ++version_;
    point_pool_.clear();
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

std::span<const Vector2> DrawList::points(const DrawCommand& command) const {
    if (command.first_point + command.point_count > point_pool_.size()) return {};
    return {point_pool_.data() + command.first_point, command.point_count};
}

std::span<const Vector2> DrawList::uvs(const DrawCommand& command) const {
    if (command.kind != DrawCommandKind::Polygon) return {};
    std::size_t first = std::size_t(command.first_point) + command.point_count;
    if (first + command.point_count > point_pool_.size()) return {};
    return {point_pool_.data() + first, command.point_count};
}

std::size_t DrawList::vertex_count() const {
    std::size_t count = vertices_.size();
    for (const DrawBatch& batch : batches_) {
        if (batch.mesh) count += batch.mesh->positions.size();
    }
    return count;
}

Rect2 DrawList::get_bounds() const {
    bool any = false;
    Rect2 bounds;
    auto add = [&](Vector2 p) {
        if (!any) {
            bounds = Rect2{p, {}};
            any = true;
        } else {
            bounds = bounds.expand(p);
        }
    };
    for (const DrawVertex& v : vertices_) add({v.x, v.y});
    for (const DrawBatch& batch : batches_) {
        if (!batch.mesh) continue;
        for (Vector2 p : batch.mesh->positions) add(batch.mesh_transform.xform(p));
    }
    return bounds;
}

} // namespace engine
