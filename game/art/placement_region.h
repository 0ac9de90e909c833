#pragma once

// The world overlay of a placement or relocation: every small cell of the river where the facility being
// placed may stand is tinted green, each box or hole already standing is ringed with the distance a new one
// must keep, and while facilities are moved every one of the kind wears a marker ring, the picked one in
// yellow. The cell mesh is rebuilt only when something that decides validity changed (its signature), so
// refreshing it every frame costs a string comparison.

#include <memory>
#include <string>

#include "engine/render/mesh.h"
#include "engine/scene/node_2d.h"

class RiverGame;

class PlacementRegion : public engine::Node2D {
public:
    static constexpr int ROWS = 64;
    static constexpr int COLUMNS = 24;
    static constexpr engine::Color CELL_COLOR{0.35f, 1.0f, 0.65f, 0.28f};
    static constexpr engine::Color KEEP_OUT_COLOR{1.0f, 0.45f, 0.3f, 0.85f};
    static constexpr engine::Color RELOCATION_COLOR = engine::Color::from_rgba8(0x72, 0xff, 0xbc);
    static constexpr engine::Color RELOCATION_PICKED_COLOR = engine::Color::from_rgba8(0xff, 0xe0, 0x83);
    static constexpr double HATCHERY_KEEP_OUT = 78.0;
    static constexpr double ICE_HOLE_KEEP_OUT = 92.0;
    static constexpr double RELOCATION_RING_RADIUS = 42.0;
    static constexpr int KEEP_OUT_RING_POINTS = 64;
    static constexpr int RELOCATION_RING_POINTS = 48;

    PlacementRegion() : Node2D("PlacementRegion") {}

    // Shows the overlay exactly while a placement runs, rebuilding the cells when their inputs changed.
    void refresh();
    // How many times the cells were rebuilt; tests watch it.
    int rebuild_count() const { return _rebuild_count; }

    // The scene; set by the scene when it makes the node. Without it the overlay draws only its mesh.
    RiverGame* game = nullptr;
    // What the current mesh was built from; empty while the overlay is hidden.
    std::string signature;
    // Two triangles per allowed cell, coloured per vertex; null when no cell is allowed.
    std::shared_ptr<const engine::Mesh> surface;

protected:
    void draw(engine::Canvas& canvas) override;

private:
    void _write_signature(std::string& out) const;
    void _rebuild();

    // Kept between refreshes so the per-frame signature reuses its storage.
    std::string _next_signature;
    int _rebuild_count = 0;
};
