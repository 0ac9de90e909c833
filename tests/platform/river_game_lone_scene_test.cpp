// A gameplay scene started without the shell makes its own start-up gate. On the PC store edition that gate
// must still insist on the store login: with no store session to answer it, the player never gets to play.
// Elsewhere the lone scene lets the player in as the edition's own gate would.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/headless_app.h"
#include "engine/core/clock.h"
#include "engine/render/font.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "game/platform/access_gate.h"
#include "game/scene/river_game.h"
#include "tests/support/temp_folder.h"

namespace {

struct LoneSceneCase {
    const char* name;
    const char* os_name;
    const char* display;
    bool taptap_pc;
    bool plays;
};

const LoneSceneCase LONE_SCENE_CASES[] = {
        {"PC store edition", "Windows", "windows", true, false},
        {"PC store edition without a display", "Windows", "headless", true, false},
        {"desktop", "Linux", "x11", false, true},
        {"desktop without a display", "Linux", "headless", false, true},
};

class LoneScene {
public:
    explicit LoneScene(const LoneSceneCase& row) : app_(options(row)) {
        app_.get_tree().set_default_font(engine::Font::load_default(VELMORA_DATA_ROOT));
        auto game = std::make_unique<RiverGame>();
        game->rng_seed = 7;
        game->npc_arrival_sequences_enabled = false;
        game_ = app_.get_tree().get_root()->add_child(std::move(game));
        app_.get_tree().flush_deferred();
    }
    ~LoneScene() { app_.get_tree().finish(); }

    RiverGame& game() { return *game_; }
    void wait(double seconds) {
        for (double left = seconds; left > 1e-9; left -= 0.25) {
            const double step = std::min(left, 0.25);
            clock_.advance_msec(static_cast<std::int64_t>(step * 1000.0 + 0.5));
            app_.step(step);
        }
    }

private:
    engine::HeadlessAppOptions options(const LoneSceneCase& row) {
        engine::OsInfo::Values os;
        os.os_name = row.os_name;
        os.display_server = row.display;
        os.features.taptap_pc = row.taptap_pc;
        engine::HeadlessAppOptions result;
        result.clock = &clock_;
        result.os = engine::OsInfo(os);
        result.user_dir = folder_.path();
        return result;
    }

    TempFolder folder_;
    engine::ManualClock clock_{10'000, 1'717'200'000};
    engine::HeadlessApp app_;
    RiverGame* game_ = nullptr;
};

TEST(RiverGameLoneScene, OnThePcEditionItRefusesPlayWithoutAStoreSession) {
    for (const LoneSceneCase& row : LONE_SCENE_CASES) {
        SCOPED_TRACE(row.name);
        LoneScene scene(row);
        AccessGate* gate = scene.game().access_gate;
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(gate->pc_platform, row.taptap_pc);
        EXPECT_EQ(gate->is_required(), row.taptap_pc);
        scene.wait(3.5);
        // The login button, pressed over and over, finds no session to ask.
        for (int i = 0; i < 3; ++i) {
            gate->_login();
            scene.wait(0.5);
        }
        EXPECT_EQ(gate->state.allowed, row.plays);
        if (!row.plays) {
            EXPECT_EQ(gate->get_stage(), AccessStage::Login);
            EXPECT_FALSE(gate->state.message.empty()) << "the login screen says why";
        }
        // The menu's continue is the player's way back into play once the gate allows it.
        scene.game()._resume_game_from_menu();
        const double ambient = scene.game().ambient_time;
        scene.wait(1.0);
        EXPECT_EQ(scene.game().ambient_time > ambient, row.plays);
    }
}

} // namespace
