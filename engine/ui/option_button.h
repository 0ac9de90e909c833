#pragma once

// A button showing the chosen one of a list of items; pressing it opens the list in a popup above every
// layer. The popup closes on a choice or on any press outside it, which it consumes.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/button.h"

namespace engine {

class CanvasLayer;
class PopupList;

class OptionButton : public Button {
public:
    static constexpr int POPUP_LAYER = 3000;

    explicit OptionButton(std::string name = {});

    // `id` -1 gives the item its index as id. The first item added becomes the selection.
    void add_item(std::string_view text, int id = -1);
    void clear();
    int get_item_count() const { return static_cast<int>(items_.size()); }
    const std::string& get_item_text(int index) const;
    int get_item_id(int index) const;
    void set_item_metadata(int index, std::string metadata);
    const std::string& get_item_metadata(int index) const;
    // Selects without emitting item_selected; out of range selects nothing (-1).
    void select(int index);
    int get_selected() const { return selected_; }
    int get_selected_id() const { return selected_ >= 0 ? get_item_id(selected_) : -1; }
    const std::string& get_selected_metadata() const { return get_item_metadata(selected_); }

    void show_popup();
    void hide_popup();
    bool is_popup_visible() const;
    PopupList* get_popup() const { return popup_; }

    Signal<int> item_selected;

    ThemeType get_theme_type() const override { return ThemeType::OptionButton; }

protected:
    void notification(Notification what) override;
    void exit_tree_internal() override;

private:
    friend class PopupList;
    struct Item {
        std::string text;
        int id = 0;
        std::string metadata;
    };

    void choose(int index);

    std::vector<Item> items_;
    int selected_ = -1;
    CanvasLayer* layer_ = nullptr;
    PopupList* popup_ = nullptr;
};

// The list an option button opens: one row per item, the hovered row highlighted.
class PopupList : public Control {
public:
    explicit PopupList(OptionButton& owner);

    double get_row_height() const;
    // The row under a point in local space, or -1.
    int row_at(Vector2 local) const;
    ThemeType get_theme_type() const override { return ThemeType::PopupMenu; }

protected:
    Vector2 get_minimum_size() override;
    void gui_input(const InputEvent& event) override;
    void draw(Canvas& canvas) override;
    void hover_changed(bool hovered) override;

private:
    OptionButton& owner_;
    int hovered_row_ = -1;
};

} // namespace engine
