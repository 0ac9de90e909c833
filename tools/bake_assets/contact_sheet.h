#pragma once

// One picture showing every baked picture at the size the game draws it, side by side on a neutral grey,
// so a glance finds the one that is too busy, too faint or the wrong way round. Drawn with plain SDL
// surfaces (nearest scaling, as the world samples); pictures drawn wider than a page are shown at
// a page's width.

#include <string>

class ContactSheet {
public:
    static constexpr int SHEET_WIDTH = 2048;
    static constexpr int MAX_DRAWN_WIDTH = 1024;

    static bool render(const std::string& root, const std::string& out);
};
