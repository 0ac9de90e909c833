/*
 * Works out where the facility being placed may stand and paints the answer over the river.
 * refresh() writes a signature from the scene's state and, when it differs from the stored one,
 * hands over to _rebuild(), which tests a grid of river points and replaces the shared mesh.
 * draw() paints that mesh and then reads the rings straight from the scene, so the rings follow a
 * change at once while the tint waits for the next refresh().
 */
#include "game/art/placement_region.h"

#include <array>
#include <iterator>
#include <vector>

#include <fmt/format.h>

#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "game/scene/river_game.h"

using engine::Vector2;

namespace {

// The keep-out distance of a kind that keeps one, with the positions it applies to; 0 for the others.
double keep_out_of(const std::string& kind) {
    if (kind == "hatchery") return PlacementRegion::HATCHERY_KEEP_OUT;
    if (kind == "ice") return PlacementRegion::ICE_HOLE_KEEP_OUT;
    return 0.0;
}

// The kinds named here have to match those in keep_out_of(): a kind listed only here would be
// ringed at radius 0. The pointer looks into the game's model and owns nothing; null means that
// the kind keeps no distance.
const std::vector<Vector2>* kept_positions(const RiverGame& game, const std::string& kind) {
    if (kind == "hatchery") return &game.model.hatchery_positions;
    if (kind == "ice") return &game.model.ice_hole_positions;
    return nullptr;
}

// A facility on the move does not block its own new place, so the cell test and the keep-out rings
// pass over it.
bool is_moved_one(const RiverGame& game, std::size_t index) {
    return game.relocation_active && int(index) == game.relocation_index;
}

void append_positions(std::string& out, const std::vector<Vector2>& positions) {
    for (const Vector2& p : positions) fmt::format_to(std::back_inserter(out), "{:.2f},{:.2f};", p.x, p.y);
    // The closing bar is written even for an empty list, so a point cannot pass from one list to
    // the next unnoticed: a hatchery at (10, 20) without ice holes gives "10.00,20.00;||", the
    // reverse gives "|10.00,20.00;|".
    out.push_back('|');
}

} // namespace

void PlacementRegion::_write_signature(std::string& out) const {
    out.clear();
    out += game->_placement_kind();
    out.push_back('|');
    out += game->model.current_watershed_id;
    out.push_back('|');
    append_positions(out, game->model.hatchery_positions);
    append_positions(out, game->model.ice_hole_positions);
    append_positions(out, game->model.net_positions);
    fmt::format_to(std::back_inserter(out), "{}|{}", game->relocation_index, game->relocation_active);
}

void PlacementRegion::refresh() {
    if (!game) return;
    const bool active = !game->_placement_kind().empty();
    set_visible(active);
    if (!active) {
        // Forgetting the signature makes the next placement build a fresh mesh, even for the same kind.
        signature.clear();
        return;
    }
    _write_signature(_next_signature);
    if (_next_signature == signature) return;
    signature.swap(_next_signature);
    _rebuild();
}

void PlacementRegion::_rebuild() {
    ++_rebuild_count;
    const std::string kind = game->_placement_kind();
    const double h = game->river_half_width();
    const auto corner = [&](int row, int column) {
        // Rows run along the river from progress 0 to 1, columns across it from -h to h: column 12
        // of 24 lies on the middle line.
        return game->river_point(double(row) / ROWS, -h + 2.0 * h * column / COLUMNS);
    };
    // Neighbouring cells share their corners, so each corner is judged once.
    std::vector<char> valid(std::size_t((ROWS + 1) * (COLUMNS + 1)));
    for (int r = 0; r <= ROWS; ++r) {
        for (int c = 0; c <= COLUMNS; ++c) {
            valid[std::size_t(r * (COLUMNS + 1) + c)] = game->_placement_position_valid(corner(r, c)) ? 1 : 0;
        }
    }
    const auto corner_valid = [&](int r, int c) { return valid[std::size_t(r * (COLUMNS + 1) + c)] != 0; };

    const double keep_out = keep_out_of(kind);
    const std::vector<Vector2>* taken = kept_positions(*game, kind);
    auto mesh = std::make_shared<engine::Mesh>();
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            // Four valid corners do not prove the whole cell, since a keep-out circle can bulge in
            // through an edge between them; the distance test below settles that.
            if (!corner_valid(r, c) || !corner_valid(r + 1, c) || !corner_valid(r + 1, c + 1) ||
                !corner_valid(r, c + 1))
                continue;
            const Vector2 p0 = corner(r, c);
            const Vector2 p1 = corner(r + 1, c);
            const Vector2 p2 = corner(r + 1, c + 1);
            const Vector2 p3 = corner(r, c + 1);
            if (taken) {
                // The cells are rectangles, so keeping the centre half a diagonal further off keeps every
                // point of the cell at least the keep-out distance from the box or hole.
                const Vector2 centre = (p0 + p2) * 0.5;
                // A cell of 30 by 40 has a diagonal of 50, so its centre must lie at least 25 + 78
                // = 103 from a hatchery that stays.
                const double reach = p0.distance_to(p2) * 0.5 + keep_out;
                bool clear = true;
                for (std::size_t i = 0; i < taken->size() && clear; ++i) {
                    if (!is_moved_one(*game, i) && (*taken)[i].distance_to(centre) < reach) clear = false;
                }
                if (!clear) continue;
            }
            for (const Vector2& p : {p0, p1, p2, p0, p2, p3}) {
                mesh->positions.push_back(p);
                mesh->colors.push_back(CELL_COLOR);
            }
        }
    }
    // An empty mesh becomes null, which draw() reads as nothing to paint. Each rebuild makes a new
    // mesh, so a holder of the former pointer keeps unchanged geometry.
    surface = mesh->positions.empty() ? nullptr : std::shared_ptr<const engine::Mesh>(std::move(mesh));
    queue_redraw();
}

void PlacementRegion::draw(engine::Canvas& canvas) {
    if (surface) canvas.draw_mesh(surface, nullptr);
    if (!game) return;
    const std::string kind = game->_placement_kind();
    if (const std::vector<Vector2>* taken = kept_positions(*game, kind)) {
        const double keep_out = keep_out_of(kind);
        for (std::size_t i = 0; i < taken->size(); ++i) {
            if (is_moved_one(*game, i)) continue;
            canvas.draw_arc((*taken)[i], keep_out, 0.0, engine::TAU, KEEP_OUT_RING_POINTS, KEEP_OUT_COLOR, 2.0);
        }
    }
    if (!game->relocation_active) return;
    const std::vector<Vector2>& positions = game->_relocation_positions();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const engine::Color color = int(i) == game->relocation_index ? RELOCATION_PICKED_COLOR : RELOCATION_COLOR;
        canvas.draw_arc(positions[i], RELOCATION_RING_RADIUS, 0.0, engine::TAU, RELOCATION_RING_POINTS, color, 4.0,
                        true);
    }
}
