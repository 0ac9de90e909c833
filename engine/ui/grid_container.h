#pragma once

// Children in rows of `columns` cells. A column is as wide as its widest child's minimum and a row as tall
// as its tallest; columns and rows holding an expanding child share what space is left equally.

#include <vector>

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
    // Column widths and row heights at the cells' minimums, and which of them hold an expanding cell.
    struct Lines {
        std::vector<double> widths;
        std::vector<double> heights;
        std::vector<bool> expand_columns;
        std::vector<bool> expand_rows;
    };
    // Also gathers the cells in order into cells_. The lines and the shares below are members so that a
    // grid laid out again on every HUD refresh reuses their storage.
    const Lines& measure();
    int columns_ = 1;
    std::vector<Control*> cells_;
    Lines lines_;
    std::vector<double> shared_widths_;
    std::vector<double> shared_heights_;
    std::vector<bool> open_lines_;
};

} // namespace engine
