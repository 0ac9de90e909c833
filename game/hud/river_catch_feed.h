#pragma once

// The stack of small cards at the left edge that reports the fish the player has just caught by hand:
// picture, name coloured by rarity, weight and a record mark. Cards slide in, stay for a few seconds and
// fade out, the newest lowest; at most four show. Only the player's own hand-net casts are reported, so
// the feed stays readable while nets, rods and the automatic net keep the river busy.
//
// The feed draws itself by hand and ages only through advance(), which the scene calls on frames of
// running play: while the game is paused the cards stand still.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/rect2.h"
#include "engine/render/texture.h"
#include "engine/ui/control.h"

namespace engine {
class StyleBoxFlat;
} // namespace engine

// One reported catch. The feed keeps its own copy and adds the age.
struct CatchFeedEntry {
    // The card shows "鱼" when it is empty.
    std::string fish_name;
    // The fish catalogue's picture; "" for a fish the catalogue does not know.
    std::string texture_path;
    // Kilograms; 0 means none.
    double weight = 0.0;
    // Travel with the entry for listeners but are not drawn.
    std::int64_t value = 0;
    std::string source;
    bool rare = false;
    bool fish_king = false;
    bool new_record = false;
    int combo_level = 0;
    // Seconds since the card was added; the feed's own.
    double age = 0.0;
};

class RiverCatchFeed : public engine::Control {
public:
    static constexpr double ENTRY_LIFETIME = 3.6;
    static constexpr double ENTRY_HEIGHT = 62.0;
    static constexpr double ENTRY_GAP = 8.0;
    static constexpr std::size_t MAX_VISIBLE = 4;
    static constexpr double FADE_IN_SECONDS = 0.18;
    static constexpr double FADE_OUT_SECONDS = 0.72;
    static constexpr double SLIDE_SECONDS = 0.22;
    static constexpr double SLIDE_DISTANCE = 42.0;
    // The only source the feed reports.
    static constexpr std::string_view HAND_NET_SOURCE = "手抄网";
    static constexpr std::string_view FALLBACK_NAME = "鱼";

    RiverCatchFeed();

    // Whether a catch belongs in the feed: the hand net's, and not from an automatic cast.
    static bool admits(std::string_view source, bool automatic_cast);
    // An entry for a caught fish, with the catalogue's picture when the id is known.
    static CatchFeedEntry make_entry(std::string_view fish_id, std::string_view fish_name, double weight,
                                     std::int64_t value, std::string_view source, bool rare, bool fish_king,
                                     bool new_record, int combo_level);

    // Adds a card aged 0 and drops the oldest beyond four; false (and nothing changes) for a catch of any
    // source other than the hand net.
    bool push_catch(const CatchFeedEntry& data);
    // Ages every card and removes those that reached their lifetime; nothing at all while empty.
    void advance(double delta);
    void clear_entries();

    // Oldest first.
    const std::vector<CatchFeedEntry>& entries() const { return entries_; }

    // The look of a card of a given age: opacity 0..1, and its left edge while it slides in.
    static double entry_opacity(double age);
    static double entry_slide_x(double age);
    // Where card `index` (0 for the oldest) of `count` cards sits in a feed `feed_size` large.
    static engine::Rect2 entry_rect(engine::Vector2 feed_size, std::size_t index, std::size_t count, double age);
    // The name's colour, before the opacity: fish king over rare over ordinary.
    static engine::Color title_color(const CatchFeedEntry& entry);
    // The second line: "%.2f kg" and "新纪录", joined by " · "; either may be absent.
    static std::string detail_text(const CatchFeedEntry& entry);
    // The same, appended to `out`, so the cards can be drawn every frame without a fresh string each.
    static void append_detail_text(std::string& out, const CatchFeedEntry& entry);

protected:
    void enter_tree() override;
    void draw(engine::Canvas& canvas) override;

private:
    engine::TextureRef _picture(const std::string& path);

    std::vector<CatchFeedEntry> entries_;
    // A path whose picture failed to load stays here as null and is never tried again.
    std::map<std::string, engine::TextureRef, std::less<>> pictures_;
    // One box re-tinted for each card as it is drawn; the canvas copies its triangles at once.
    std::shared_ptr<engine::StyleBoxFlat> card_style_;
    // The detail line of the card being drawn.
    std::string detail_scratch_;
};
