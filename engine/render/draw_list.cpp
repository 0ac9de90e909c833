#include "engine/render/draw_list.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/render/mesh.h"

namespace engine {

// The grown vectors of a list that died, emptied, waiting for a new list to take them.
struct SpareDrawStorage {
    std::vector<DrawCommand> commands;
    std::vector<Vector2> point_pool;
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawBatch> batches;
    // What the renderer builds from the list, grown as much again on the first frame it is drawn.
    std::vector<OutputVertex> built_vertices;
    std::vector<BuiltBatch> built_batches;

    // Only lists the size of a sprite or a few strokes are kept: a big list that dies (a closed page) would
    // otherwise keep its memory for as long as the thread runs.
    static constexpr std::size_t MOST_BYTES = 16 * 1024;
    // Enough for a burst of fish leaving the river in one frame.
    static constexpr std::size_t MOST_KEPT = 32;

    static std::size_t bytes_of(const DrawList& list) {
        return list.commands_.capacity() * sizeof(DrawCommand) + list.point_pool_.capacity() * sizeof(Vector2) +
               list.vertices_.capacity() * sizeof(DrawVertex) + list.indices_.capacity() * sizeof(std::uint32_t) +
               list.batches_.capacity() * sizeof(DrawBatch) + list.built_.vertices.capacity() * sizeof(OutputVertex) +
               list.built_.batches.capacity() * sizeof(BuiltBatch);
    }
};

namespace {

struct SpareDrawStoragePool;
// Trivially destroyed, so it still reads null to a list that dies after the pool itself, at thread exit
// or in static destruction.
thread_local SpareDrawStoragePool* live_pool = nullptr;

struct SpareDrawStoragePool {
    std::vector<SpareDrawStorage> kept;

    SpareDrawStoragePool() {
        kept.reserve(SpareDrawStorage::MOST_KEPT);
        live_pool = this;
    }
    ~SpareDrawStoragePool() { live_pool = nullptr; }
    SpareDrawStoragePool(const SpareDrawStoragePool&) = delete;
    SpareDrawStoragePool& operator=(const SpareDrawStoragePool&) = delete;
};

// Made by the first list that records on a thread, never by one that dies, so teardown never creates it.
SpareDrawStoragePool& spare_draw_storage() {
    thread_local SpareDrawStoragePool pool;
    return pool;
}

} // namespace

DrawList::~DrawList() {
    SpareDrawStoragePool* pool = live_pool;
    if (!pool || pool->kept.size() >= SpareDrawStorage::MOST_KEPT || commands_.capacity() == 0) return;
    if (SpareDrawStorage::bytes_of(*this) > SpareDrawStorage::MOST_BYTES) return;
    // Emptied first: the pictures and meshes the last recording held must not outlive the list.
    commands_.clear();
    batches_.clear();
    point_pool_.clear();
    vertices_.clear();
    indices_.clear();
    built_.vertices.clear();
    built_.batches.clear();
    pool->kept.push_back(SpareDrawStorage{std::move(commands_), std::move(point_pool_), std::move(vertices_),
                                          std::move(indices_), std::move(batches_), std::move(built_.vertices),
                                          std::move(built_.batches)});
}

void DrawList::adopt_spare_storage() {
    if (commands_.capacity() != 0) return;
    // What was written so far would be lost with the storage it is in.
    if (!point_pool_.empty() || !vertices_.empty() || !indices_.empty() || !batches_.empty() ||
        !built_.vertices.empty() || !built_.batches.empty()) {
        return;
    }
    SpareDrawStoragePool& pool = spare_draw_storage();
    if (pool.kept.empty()) return;
    SpareDrawStorage& spare = pool.kept.back();
    commands_ = std::move(spare.commands);
    point_pool_ = std::move(spare.point_pool);
    vertices_ = std::move(spare.vertices);
    indices_ = std::move(spare.indices);
    batches_ = std::move(spare.batches);
    built_.vertices = std::move(spare.built_vertices);
    built_.batches = std::move(spare.built_batches);
    built_.valid = false;
    pool.kept.pop_back();
}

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
