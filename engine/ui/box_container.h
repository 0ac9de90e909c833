#pragma once

// Rows and columns of controls. Along the axis each visible child gets its minimum plus, when it expands,
// a share of the free space by its stretch ratio; with no child expanding the group sits at the start, the
// centre or the end. Across the axis every child fills unless its flags shrink it.

#include <string>
#include <vector>

#include "engine/ui/container.h"

namespace engine {

struct BoxShare;

enum class BoxAlignment { Begin, Center, End };

class BoxContainer : public Container {
public:
    explicit BoxContainer(bool vertical, std::string name = {});
    ~BoxContainer() override;

    bool is_vertical() const { return vertical_; }
    void set_alignment(BoxAlignment alignment);
    BoxAlignment get_alignment() const { return alignment_; }
    // Shorthand for the `separation` constant override.
    void set_separation(int separation) { add_theme_constant_override(ThemeConstant::Separation, separation); }
    int get_separation() const { return get_theme_constant(ThemeConstant::Separation); }
    ThemeType get_theme_type() const override { return ThemeType::BoxContainer; }

protected:
    Vector2 get_minimum_size() override;
    double get_minimum_height_for_width(double width) override;
    void sort_children() override;

private:
    // Sizes along the axis for a given length; fills `shares_` and returns the leading offset.
    double distribute(double length, double cross);

    bool vertical_;
    BoxAlignment alignment_ = BoxAlignment::Begin;
    // Scratch of the sort, kept so a layout pass allocates nothing once warm.
    std::vector<BoxShare> shares_;
    std::vector<bool> fixed_;
};

class VBoxContainer : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = {}) : BoxContainer(true, std::move(name)) {}
};

class HBoxContainer : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = {}) : BoxContainer(false, std::move(name)) {}
};

} // namespace engine
