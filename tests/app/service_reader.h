#pragma once

// A node that reads the tree's services the moment it enters, as a game node would in its own enter_tree,
// so a test can check what the app had in place before any node arrived.

#include "engine/scene/app_services.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"

namespace app_test {

class ServiceReader : public engine::Node {
public:
    engine::AppServices seen;

protected:
    void enter_tree() override { seen = get_tree()->get_services(); }
};

} // namespace app_test
