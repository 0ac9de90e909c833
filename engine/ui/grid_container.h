#pragma once

// Children in rows of `columns` cells. A column is as wide as its widest child's minimum and a row as tall
// as its tallest; columns and rows holding an expanding child share what space is left equally.

#include "engine/ui/container.h"

namespace engine {

class GridContainer : public Container {
public:
    explicit GridContainer(std::string name = {});

    void set_columns(int columns);
    int get_columns() const { return columns_; }
    ThemeType get_theme_type() const override { return ThemeType::GridContainer; }

protected:
    Vector2 get_minimum_size() override;
    void sort_children() override;

private:
    void measure(std::vector<double>& widths, std::vector<double>& heights, std::vector<bool>& expand_columns,
                 std::vector<bool>& expand_rows);
    int columns_ = 1;
    std::vector<Control*> cells_;
};

} // namespace engine
