#pragma once

// Everything that draws: visibility, tints, z order, texture sampling and a retained draw list. The draw
// callback records in the item's local space and only when asked (queue_redraw, entering the tree, becoming
// visible); every frame the list is replayed under the item's current transform, so moving, turning,
// scaling or tinting an item never needs a new recording.

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/core/signal.h"
#include "engine/core/transform2d.h"
#include "engine/core/vector2.h"
#include "engine/render/draw_list.h"
#include "engine/scene/node.h"
#include "engine/scene/tween_property.h"

namespace engine {

class Canvas;
class CanvasItem;
class CanvasLayer;

inline constexpr int CANVAS_ITEM_Z_MIN = -4096;
inline constexpr int CANVAS_ITEM_Z_MAX = 4096;

// One visible item as it stands this frame, in final draw order (see SceneTree::collect_canvas_items).
struct CanvasItemPlacement {
    CanvasItem* item = nullptr;
    Transform2D transform; // local -> canvas units, camera or layer included
    Color modulate;        // inherited x self modulate x canvas tint (default canvas)
    int layer = 0;
    int z = 0;
    TextureFilter filter = TextureFilter::Linear;
    bool has_clip = false;
    Rect2 clip; // canvas units
    // Sort keys: layers of one number keep their tree order, and so do items of equal z.
    std::uint32_t canvas_order = 0;
    std::uint32_t tree_order = 0;
    // Collected for drawing as an opaque cover that holds the whole viewport: nothing before it shows.
    bool covers_viewport = false;
};

class CanvasItem : public Node {
public:
    using DrawDelegate = std::function<void(Canvas&)>;

    CanvasItem() { kind_ = Kind::CanvasItem; }
    explicit CanvasItem(std::string name) : Node(std::move(name)) { kind_ = Kind::CanvasItem; }

    void set_visible(bool visible);
    bool is_visible() const { return visible_; }
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible itself, under visible canvas-item ancestors and in a visible layer, and inside a tree.
    bool is_visible_in_tree() const;

    // Multiplies this item and every canvas item below it.
    void set_modulate(Color color) { modulate_ = color; }
    Color get_modulate() const { return modulate_; }
    // Multiplies this item's own drawing only.
    void set_self_modulate(Color color) { self_modulate_ = color; }
    Color get_self_modulate() const { return self_modulate_; }

    // Clamped to -4096..4096; relative (the default) adds the parent item's effective z.
    void set_z_index(int z);
    int get_z_index() const { return z_index_; }
    void set_z_as_relative(bool relative) { z_as_relative_ = relative; }
    int get_effective_z_index() const;

    void set_texture_filter(TextureFilter filter) { texture_filter_ = filter; }
    TextureFilter get_texture_filter() const { return texture_filter_; }
    // Nearest or Linear: the first non-Inherit value up the canvas-item ancestors, Linear at the top.
    TextureFilter get_effective_texture_filter() const;
    void set_texture_repeat(TextureRepeat repeat) { texture_repeat_ = repeat; }
    TextureRepeat get_texture_repeat() const { return texture_repeat_; }
    bool is_texture_repeat_enabled() const;

    void set_blend_mode(BlendMode mode) { blend_mode_ = mode; }
    BlendMode get_blend_mode() const { return blend_mode_; }

    // Painted after the item's own draw(), into the same list (a scene paints a layer it holds).
    void set_draw_delegate(DrawDelegate delegate);
    // All requests of one frame merge into one draw callback at the repaint step.
    void queue_redraw();
    bool is_redraw_queued() const { return redraw_pending_; }
    const DrawList& get_draw_list() const { return draw_list_; }
    // How many times the draw callback has run (diagnostics and tests).
    std::uint64_t get_draw_count() const { return draw_count_; }

    // The item's transform in its parent item's space. Node2D gives position, rotation and scale; controls
    // give their own.
    virtual Transform2D get_transform() const { return {}; }
    // Local -> the space of the canvas the item belongs to (world for the default canvas).
    Transform2D get_global_transform() const;
    // Local -> canvas units on screen: the layer's transform or the camera included.
    Transform2D get_global_transform_with_canvas() const;
    // The layer's transform (or the camera's, for the default canvas).
    Transform2D get_canvas_transform() const;
    // Null on the default canvas.
    CanvasLayer* get_canvas_layer_node() const;
    int get_canvas_layer() const;
    // The inherited tint with this item's own modulate (self modulate and canvas tint excluded).
    Color get_global_modulate() const;

    Vector2 get_global_mouse_position() const;
    Vector2 get_local_mouse_position() const;

    // A clip for this item's drawing and all below it, in local space (controls that clip their contents).
    virtual std::optional<Rect2> get_clip_rect() const { return std::nullopt; }

    // A page with an opaque backdrop says so here: while it shows untinted, its own drawing paints every
    // pixel of its cover rect, so when that rect holds the whole viewport nothing drawn before it can be
    // seen, and the render queue leaves all of that out. What lies beneath still processes and repaints.
    void set_covers_opaquely(bool covers) { covers_opaquely_ = covers; }
    bool is_covering_opaquely() const { return covers_opaquely_; }
    // What an opaque cover paints, in local space (a control's own rect); plain items know of none.
    virtual std::optional<Rect2> get_cover_rect() const { return std::nullopt; }

    // The parent when it is a canvas item; a plain node or a layer in between starts a new chain.
    CanvasItem* get_parent_item() const;

    static const TweenProperty<CanvasItem, Color> MODULATE;
    static const TweenProperty<CanvasItem, double> MODULATE_ALPHA;
    static const TweenProperty<CanvasItem, Color> SELF_MODULATE;

    Signal<> visibility_changed;

protected:
    virtual void draw(Canvas& /*canvas*/) {}
    void enter_tree_internal() override;
    void exit_tree_internal() override;

private:
    friend class SceneTree;
    friend class CanvasLayer;

    // How far a change of visibility reaches: an item's own reaches its chain of canvas items, while a
    // layer's reaches through plain nodes too, since a hidden layer hides everything it holds.
    enum class VisibilityReach : bool { ItemChain, WholeLayer };

    void record();
    // Tells this item its visibility in the tree changed; false when a handler freed it.
    bool notify_visibility_changed();
    // Tells the items below `parent` that theirs changed: each one that is visible itself under visible
    // items of the chain (`chain_visible` for those above). Shared by items and layers.
    static void propagate_visibility_changed(Node* parent, VisibilityReach reach, bool chain_visible);

    DrawList draw_list_;
    DrawDelegate draw_delegate_;
    Color modulate_;
    Color self_modulate_;
    std::uint64_t draw_count_ = 0;
    std::uint64_t delegate_version_ = 0;
    int z_index_ = 0;
    TextureFilter texture_filter_ = TextureFilter::Inherit;
    TextureRepeat texture_repeat_ = TextureRepeat::Inherit;
    BlendMode blend_mode_ = BlendMode::Mix;
    bool visible_ = true;
    bool covers_opaquely_ = false;
    bool z_as_relative_ = true;
    bool redraw_pending_ = false;
    bool redraw_queued_in_tree_ = false;
};

} // namespace engine
