// The accountant's record tiles: built as the last element of the statistics panel's column, below the
// fishing-order card, and rewritten from the live model by every HUD refresh.

#include "game/hud/accountant_records.h"
#include "game/scene/river_game.h"

void RiverGame::_create_statistics_records(engine::Node& column) {
    statistics_records_widget = column.make_child<AccountantRecords>();
    statistics_records = statistics_records_widget;
    // The tiles exist from the moment the box enters the interface; fill them before the panel first shows.
    statistics_records_widget->refresh(model);
}

void RiverGame::_refresh_statistics_records() {
    if (statistics_records_widget) statistics_records_widget->refresh(model);
}
