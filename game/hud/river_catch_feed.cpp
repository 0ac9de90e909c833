/*
 * Keeps a short list of recent catches and paints each one as a card whose opacity and sideways
 * offset are worked out from its age alone. A caught fish becomes an entry in make_entry, joins
 * the list in push_catch, grows older in advance and is painted by draw, which changes neither the
 * list nor the ages. The card style is created when the control enters the tree, and draw paints
 * nothing before that. Pictures are looked up the first time a card needs them and then kept by
 * path.
 */
#include "game/hud/river_catch_feed.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/style_box_flat.h"
#include "game/model/river_game_model.h"

namespace {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

// The alpha here is the card's strongest: faded() multiplies it by the card's opacity, so 0xb8
// (about 0.72) becomes about 0.36 at half opacity.
constexpr Color CARD_FILL = Color::from_rgba8(0xf5, 0xee, 0xe8, 0xb8);
constexpr Color CARD_BORDER = Color::from_rgba8(0x9d, 0x5b, 0x48, 0x88);
constexpr int CARD_BORDER_WIDTH = 1;
constexpr int CARD_CORNER_RADIUS = 7;

constexpr Color PORTRAIT_FILL{0.1f, 0.2f, 0.2f, 0.16f};
constexpr Rect2 PORTRAIT_RECT{{7.0, 6.0}, {50.0, 50.0}};
// Taken off on every side, so the 50 x 50 portrait leaves 42 x 42 for the picture.
constexpr double PICTURE_INSET = 4.0;

constexpr Color KING_COLOR{0.15f, 0.56f, 0.64f};
constexpr Color RARE_COLOR{0.78f, 0.48f, 0.08f};
constexpr Color ORDINARY_COLOR{0.23f, 0.15f, 0.13f};
constexpr Color DETAIL_COLOR{0.43f, 0.32f, 0.28f};

constexpr double TEXT_LEFT = 66.0;
// The text stops this far short of the card's right edge, the portrait's width and its margins.
constexpr double TEXT_RIGHT_ROOM = 74.0;
// Both baselines are measured from the card's top and must stay inside ENTRY_HEIGHT, or the text
// would run into the gap below.
constexpr double TITLE_BASELINE = 25.0;
constexpr double DETAIL_BASELINE = 48.0;
constexpr int TITLE_FONT_SIZE = 19;
constexpr int DETAIL_FONT_SIZE = 15;

Color faded(Color color, double opacity) { return color.with_alpha(color.a * static_cast<float>(opacity)); }

} // namespace

RiverCatchFeed::RiverCatchFeed() : Control("CatchFeed") {
    // Catches are news, never a target: clicks go through to the river.
    set_mouse_filter(engine::MouseFilter::Ignore);
    // The fish pictures are pixel art, shown crisp as they swim in the river; text keeps its own filtering.
    set_texture_filter(engine::TextureFilter::Nearest);
}

// push_catch repeats the source test but knows nothing of automatic casts, so a caller has to ask
// here first to keep those out.
bool RiverCatchFeed::admits(std::string_view source, bool automatic_cast) {
    return source == HAND_NET_SOURCE && !automatic_cast;
}

CatchFeedEntry RiverCatchFeed::make_entry(std::string_view fish_id, std::string_view fish_name, double weight,
                                          std::int64_t value, std::string_view source, bool rare, bool fish_king,
                                          bool new_record, int combo_level) {
    CatchFeedEntry entry;
    entry.fish_name = std::string(fish_name);
    // An unknown id leaves the path empty; draw then paints the portrait's background without a
    // picture.
    if (const FishTypeRecord* fish = RiverGameModel::find_fish_type(fish_id)) entry.texture_path = fish->texture_path;
    entry.weight = weight;
    entry.value = value;
    entry.source = std::string(source);
    entry.rare = rare;
    entry.fish_king = fish_king;
    entry.new_record = new_record;
    entry.combo_level = combo_level;
    return entry;
}

bool RiverCatchFeed::push_catch(const CatchFeedEntry& data) {
    if (data.source != HAND_NET_SOURCE) return false;
    entries_.push_back(data);
    // The age is reset on the stored copy, so an entry that was already aged elsewhere still
    // starts its slide and fade from the beginning.
    entries_.back().age = 0.0;
    // The oldest entries are at the front. With a fifth card added, end minus 4 is the second
    // element, so just the first is erased.
    if (entries_.size() > MAX_VISIBLE) {
        entries_.erase(entries_.begin(), entries_.end() - static_cast<std::ptrdiff_t>(MAX_VISIBLE));
    }
    queue_redraw();
    return true;
}

void RiverCatchFeed::advance(double delta) {
    if (entries_.empty()) return;
    // Walking backwards means an erase shifts only entries that were already aged; going forwards
    // would skip the one after each removed card.
    for (std::size_t i = entries_.size(); i-- > 0;) {
        entries_[i].age += delta;
        // Gone on the frame its age reaches the lifetime, not one frame later.
        if (entries_[i].age >= ENTRY_LIFETIME) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Also reached when the last card has just expired, so the feed is redrawn once without it.
    queue_redraw();
}

void RiverCatchFeed::clear_entries() {
    entries_.clear();
    queue_redraw();
}

double RiverCatchFeed::entry_opacity(double age) {
    // At age 0.09 this gives 0.5. Between the fades the second formula exceeds 1 and the clamp
    // holds it at 1; the fade-out starts at 3.6 - 0.72 = 2.88 s, and at 3.24 s the opacity is 0.5
    // again.
    const double opacity = age < FADE_IN_SECONDS ? age / FADE_IN_SECONDS : (ENTRY_LIFETIME - age) / FADE_OUT_SECONDS;
    return engine::clamp(opacity, 0.0, 1.0);
}

double RiverCatchFeed::entry_slide_x(double age) {
    // Ease-out cubic: quick at first, settling onto the feed's left edge.
    const double p = engine::clamp(age / SLIDE_SECONDS, 0.0, 1.0);
    // At age 0.11 rest is 0.5 and its cube 0.125, so the offset is -42 + 42 * 0.875 = -5.25: half
    // the time covers seven eighths of the way.
    const double rest = 1.0 - p;
    return -SLIDE_DISTANCE + SLIDE_DISTANCE * (1.0 - rest * rest * rest);
}

Rect2 RiverCatchFeed::entry_rect(Vector2 feed_size, std::size_t index, std::size_t count, double age) {
    // The newest card is the lowest, one gap above the feed's bottom edge.
    const double top = feed_size.y - static_cast<double>(count - index) * (ENTRY_HEIGHT + ENTRY_GAP);
    // In a feed 302 high with four cards the tops are 22, 92, 162 and 232. The top depends on the
    // count, so the remaining cards change place at once when a card joins the list.
    return {{entry_slide_x(age), top}, {feed_size.x, ENTRY_HEIGHT}};
}

Color RiverCatchFeed::title_color(const CatchFeedEntry& entry) {
    // The king test comes first because an entry may carry both flags.
    if (entry.fish_king) return KING_COLOR;
    if (entry.rare) return RARE_COLOR;
    return ORDINARY_COLOR;
}

std::string RiverCatchFeed::detail_text(const CatchFeedEntry& entry) {
    std::string text;
    append_detail_text(text, entry);
    return text;
}

void RiverCatchFeed::append_detail_text(std::string& out, const CatchFeedEntry& entry) {
    // Remembered so the separator depends on what this call wrote, not on text the caller already
    // had in the string.
    const std::size_t start = out.size();
    if (entry.weight > 0.0) fmt::format_to(std::back_inserter(out), "{:.2f} kg", entry.weight);
    if (entry.new_record) out.append(out.size() == start ? "新纪录" : " · 新纪录");
}

void RiverCatchFeed::enter_tree() {
    // Entering the tree again keeps the style that was made the first time.
    if (card_style_) return;
    card_style_ = std::make_shared<engine::StyleBoxFlat>();
    card_style_->set_border_width_all(CARD_BORDER_WIDTH);
    card_style_->set_corner_radius_all(CARD_CORNER_RADIUS);
}

engine::TextureRef RiverCatchFeed::_picture(const std::string& path) {
    if (path.empty()) return nullptr;
    if (auto found = pictures_.find(path); found != pictures_.end()) return found->second;
    engine::SceneTree* tree = get_tree();
    // Nothing is stored in this case, so the path is looked up again once the feed is in a tree.
    if (!tree) return nullptr;
    engine::TextureRef picture = tree->get_texture_cache().get(path);
    pictures_.emplace(path, picture);
    return picture;
}

void RiverCatchFeed::draw(engine::Canvas& canvas) {
    if (entries_.empty() || !card_style_) return;
    const engine::Font* font = get_theme_font();
    const Vector2 size = layout_size();
    // A feed 250 wide leaves 176 for the text, which therefore runs from 66 to 242.
    const double text_width = size.x - TEXT_RIGHT_ROOM;
    const std::size_t count = entries_.size();
    for (std::size_t k = 0; k < count; ++k) {
        const CatchFeedEntry& entry = entries_[k];
        const double opacity = entry_opacity(entry.age);
        const Rect2 card = entry_rect(size, k, count, entry.age);
        const Vector2 origin = card.position;

        card_style_->bg_color = faded(CARD_FILL, opacity);
        card_style_->border_color = faded(CARD_BORDER, opacity);
        canvas.draw_style_box(*card_style_, card);

        const Rect2 portrait{origin + PORTRAIT_RECT.position, PORTRAIT_RECT.size};
        canvas.draw_rect(portrait, faded(PORTRAIT_FILL, opacity));
        if (engine::TextureRef picture = _picture(entry.texture_path)) {
            const Rect2 inner{portrait.position + Vector2{PICTURE_INSET, PICTURE_INSET},
                              portrait.size - Vector2{2.0 * PICTURE_INSET, 2.0 * PICTURE_INSET}};
            canvas.draw_texture_rect(picture, inner, false, engine::colors::WHITE.with_alpha(float(opacity)));
        }

        // Without a theme font the card still shows its box and picture.
        if (!font) continue;
        const std::string_view name = entry.fish_name.empty() ? FALLBACK_NAME : std::string_view(entry.fish_name);
        canvas.draw_string(*font, origin + Vector2{TEXT_LEFT, TITLE_BASELINE}, name, engine::HorizontalAlignment::Left,
                           text_width, TITLE_FONT_SIZE, title_color(entry).with_alpha(float(opacity)));
        // append_detail_text adds to the end, so the previous card's line has to be cleared first.
        detail_scratch_.clear();
        append_detail_text(detail_scratch_, entry);
        if (!detail_scratch_.empty()) {
            canvas.draw_string(*font, origin + Vector2{TEXT_LEFT, DETAIL_BASELINE}, detail_scratch_,
                               engine::HorizontalAlignment::Left, text_width, DETAIL_FONT_SIZE,
                               DETAIL_COLOR.with_alpha(float(opacity)));
        }
    }
}
