// Throughput of the balance simulators: whole runs, and the income estimate that every step of a run pays for.

#include "game/model/campaign_balance_simulator.h"
#include "game/model/early_game_balance_simulator.h"
#include "game/model/full_progression_balance_simulator.h"

#include <benchmark/benchmark.h>

namespace {

void BM_EarlyGameRun(benchmark::State& state) {
    const EarlyGameBalanceSimulator simulator;
    // DoNotOptimize keeps the unused result alive, or the compiler could drop the run as dead
    // code. The simulator is built before the loop, so its construction is not timed.
    for (auto _ : state) benchmark::DoNotOptimize(simulator.run());
}
BENCHMARK(BM_EarlyGameRun)->Unit(benchmark::kMillisecond);

void BM_FullProgressionRun(benchmark::State& state) {
    const FullProgressionSimulator simulator;
    for (auto _ : state) benchmark::DoNotOptimize(simulator.run());
}
BENCHMARK(BM_FullProgressionRun)->Unit(benchmark::kMillisecond);

void BM_CampaignRun(benchmark::State& state) {
    const CampaignBalanceSimulator simulator;
    int seed = 0;
    // The seed goes up before each run, so the first uses 1 and the figure averages over different
    // seeds.
    for (auto _ : state) benchmark::DoNotOptimize(simulator.run(++seed, 1.0));
}
BENCHMARK(BM_CampaignRun)->Unit(benchmark::kMillisecond);

void BM_CampaignIncomeEstimate(benchmark::State& state) {
    // Filled once and reused by every iteration, so only the estimate is timed. The three nets and
    // the hatchery keep default positions.
    RiverGameModel model;
    model.inlet_level = RiverGameModel::MAX_INLET_LEVEL;
    model.rod_owned = true;
    model.rod_count = 3;
    model.net_positions.assign(3, {});
    model.auto_hand_net_level = 1;
    model.hatchery_positions.push_back({});
    for (auto _ : state) benchmark::DoNotOptimize(CampaignBalanceSimulator::income_per_minute(model, 1.0));
}
BENCHMARK(BM_CampaignIncomeEstimate);

} // namespace
