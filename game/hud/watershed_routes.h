#pragma once

// The inked arrows of the watershed map: one from each watershed's node to the next in chapter order, each
// leaving its node's box and stopping short of the next one's. The layer covers the map area, takes no
// pointer, and repaints whenever it or any node moves or changes size.

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/core/vector2.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/control.h"

class WatershedRoutes : public engine::Control {
public:
    // Every route starts and ends this far outside the node boxes.
    static constexpr double NODE_CLEARANCE = 12.0;
    static constexpr double PAPER_LINE_WIDTH = 9.0;
    static constexpr double INK_LINE_WIDTH = 3.5;
    // The line stops this far before the arrow's tip, under the head.
    static constexpr double LINE_TIP_GAP = 4.0;
    static constexpr double HEAD_LENGTH = 14.0;
    static constexpr double HEAD_HALF_WIDTH = 7.0;
    static constexpr engine::Color PAPER_COLOR = engine::Color::from_rgba8(0xf9, 0xe8, 0xc5);
    static constexpr engine::Color INK_COLOR = engine::Color::from_rgba8(0x80, 0x55, 0x2f);

    using Segment = std::pair<engine::Vector2, engine::Vector2>;

    WatershedRoutes();

    // Appends a node; its moves and resizes repaint the routes from then on.
    void add_destination(engine::Control* node);

    // Start and end of each route in this layer's space. Two nodes whose centres coincide have no direction
    // between them, so they have no route; neither do two whose boxes lie so close that the ends would cross.
    std::vector<Segment> route_segments();

    // The point `NODE_CLEARANCE` outside `rect`'s border along the unit direction from its centre.
    static engine::Vector2 edge_point(const engine::Rect2& rect, engine::Vector2 direction);
    // The route between two boxes, or nothing when they give no segment (see route_segments).
    static std::optional<Segment> route_between(const engine::Rect2& from, const engine::Rect2& to);

    // The node buttons in catalog order; weak, so a freed node simply drops out.
    std::vector<engine::NodeRef<engine::Control>> destinations;

protected:
    void draw(engine::Canvas& canvas) override;
};
