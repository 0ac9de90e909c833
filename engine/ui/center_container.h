#pragma once

// Holds its children at their minimum size in its middle.

#include "engine/ui/container.h"

namespace engine {

// Children at their minimum size, centred (or centred on the top-left corner).
class CenterContainer : public Container {
public:
    explicit CenterContainer(std::string name = {});
    void set_use_top_left(bool top_left);

protected:
    Vector2 get_minimum_size() override;
    void sort_children() override;

private:
    bool use_top_left_ = false;
};

} // namespace engine
