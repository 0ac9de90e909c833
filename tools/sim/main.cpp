// Runs Velmora's balance simulators headless and prints their reports, as JSON or as short tables.

#include "game/model/campaign_balance_simulator.h"
#include "game/model/early_game_balance_simulator.h"
#include "game/model/full_progression_balance_simulator.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// An empty optional becomes "-", a present one gets two decimals: 3.456 prints as "3.46". The test
// is for presence, not for value, so a minute of zero still prints as "0.00".
std::string minutes_text(const std::optional<double>& minutes) {
    return minutes ? fmt::format("{:.2f}", *minutes) : std::string("-");
}

// The column widths 12, 8, 12 and 10 are repeated in the header, the start row and the stage loop,
// so a change to one has to be made in all three or the table loses its alignment.
void print_early(const EarlyGameBalanceSimulator::Report& report) {
    fmt::print("Early game: the first {:.0f} minutes of the valley\n\n", EarlyGameBalanceSimulator::MAX_MINUTES);
    fmt::print("{:<12} {:>8} {:>12} {:>10}\n", "stage", "minute", "income/min", "payback");
    fmt::print("{:<12} {:>8} {:>12.1f} {:>10}\n", "start", "-", report.start_income, "-");
    // The members are references, so the rows copy no values and are valid only while the report
    // and the local they point into are alive.
    struct Row {
        const char* name;
        const std::optional<double>& minute;
        const std::optional<double>& income;
        const std::optional<double>& roi;
    };
    // The first catch has a minute but takes no income or payback from the report, so its row
    // points at this default-made object instead. It has to be a named local that outlives the
    // rows.
    const EarlyGameBalanceSimulator::Stages none;
    const Row rows[] = {
            {"first_catch", report.events.first_catch, none.first_catch, none.first_catch},
            {"first_rod", report.events.first_rod, report.income_stages.first_rod, report.roi_minutes.first_rod},
            {"first_net", report.events.first_net, report.income_stages.first_net, report.roi_minutes.first_net},
            {"inlet_l2", report.events.inlet_l2, report.income_stages.inlet_l2, report.roi_minutes.inlet_l2},
            {"inlet_l3", report.events.inlet_l3, report.income_stages.inlet_l3, report.roi_minutes.inlet_l3},
    };
    for (const Row& row : rows) {
        // The income is turned into text before it is padded, because a numeric format such as the
        // start row's could not print the dash. It has one decimal, so minutes_text with its two
        // does not fit here.
        const std::string income = row.income ? fmt::format("{:.1f}", *row.income) : std::string("-");
        fmt::print("{:<12} {:>8} {:>12} {:>10}\n", row.name, minutes_text(row.minute), income, minutes_text(row.roi));
    }
    fmt::print("\n{:>6} {:>10} {:>6} {:>4} {:>5} {:>11}\n", "minute", "coins", "inlet", "rod", "nets", "income/min");
    for (const auto& checkpoint : report.checkpoints) {
        // Keeps the table short: minutes 5 and 10 are printed, 7 is skipped. The JSON report does
        // not pass through this filter.
        if (checkpoint.minute % 5 != 0) continue;
        fmt::print("{:>6} {:>10.1f} {:>6} {:>4} {:>5} {:>11.1f}\n", checkpoint.minute, checkpoint.coins,
                   checkpoint.inlet_level, checkpoint.rod_owned ? "yes" : "no", checkpoint.net_count,
                   checkpoint.income_per_minute);
    }
    // The inlet level is not printed; a reader gets it from a value's position in the line, so the
    // order of the list matters.
    fmt::print("\nfish per minute by inlet level:");
    for (double flow : report.fish_flows) fmt::print(" {:.1f}", flow);
    fmt::print("\nrod value per fish by inlet level:");
    for (double value : report.weighted_fish_values) fmt::print(" {:.2f}", value);
    fmt::print("\n");
}

void print_full(const FullProgressionSimulator::Report& report) {
    // The minutes are ignored when the part was not completed, so whatever number the report holds
    // then is not shown as a finishing time.
    auto done = [](bool complete, double minutes) {
        return complete ? fmt::format("{:.0f} min", minutes) : std::string("not done");
    };
    fmt::print("Full progression: valley and forest, at most {:.0f} minutes\n\n",
               FullProgressionSimulator::MAX_TOTAL_MINUTES);
    fmt::print("valley {}, forest {}, {:.0f} minutes played, {:.0f} coins at the end\n",
               done(report.valley_complete, report.valley_minutes), done(report.forest_complete, report.forest_minutes),
               report.total_minutes, report.ending_coins);
    // The share is a fraction in the report and a percentage here: 0.25 prints as "25.0 %".
    fmt::print("longest goal {:.0f} min, largest income jump x{:.2f}, forest background share {:.1f} %\n\n",
               report.longest_goal_minutes, report.largest_income_jump, report.forest_background_share * 100.0);
    fmt::print("{:<14} {:<26} {:>7} {:>9}\n", "watershed", "goal", "minute", "duration");
    for (const auto& goal : report.milestones) {
        // A width only pads and does not cut, so a goal id longer than 26 characters is printed
        // whole and pushes the columns after it to the right.
        fmt::print("{:<14} {:<26} {:>7.0f} {:>9.0f}\n", goal.watershed, goal.id, goal.minute, goal.duration);
    }
}

// Seed and activity are handed in by main next to the report, so the heading shows which inputs
// gave these numbers. The {:g} format drops trailing zeros: 1.0 prints as "1", 0.5 as "0.5".
void print_campaign(const CampaignBalanceSimulator::Report& report, int seed, double activity) {
    fmt::print("Campaign: five chapters, at most {:.0f} minutes (seed {}, activity {:g})\n\n",
               CampaignBalanceSimulator::MAX_MINUTES, seed, activity);
    fmt::print("{} after {:.2f} minutes, {} coins, longest wait between purchases {:.2f} min\n",
               report.complete ? "complete" : "not complete", report.minutes, report.coins, report.purchase_gap);
    if (!report.stuck.empty()) {
        fmt::print("stuck at {} ({})\n", report.stuck.id, report.stuck.title);
    }
    fmt::print("\n{:<14} {:>8} {:>8} {:>11}\n", "chapter", "minutes", "boss", "income/min");
    for (const auto& chapter : report.chapters) {
        fmt::print("{:<14} {:>8.2f} {:>8.2f} {:>11}\n", chapter.basin, chapter.minutes, chapter.boss_minutes,
                   chapter.income);
    }
    fmt::print("\n{:<14} {:<26} {:>8}\n", "chapter", "goal", "minutes");
    for (const auto& goal : report.goals) fmt::print("{:<14} {:<26} {:>8.2f}\n", goal.basin, goal.id, goal.minutes);
}

// A player who does nothing by hand never finishes a chapter; the tool refuses such a run instead of printing it.
const CLI::Validator ABOVE_ZERO(
        [](std::string& text) {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            // strtod stops at the first character it cannot use. An end still at the start means
            // no number was read, and an end before the terminator means text was left over, so
            // "abc", "" and "5x" are all refused.
            const bool whole_text = end != text.c_str() && *end == '\0';
            // An empty string tells CLI11 that the value is accepted; other text is the error it
            // reports. strtod also reads "inf" and turns "1e999" into infinity, which is above
            // zero, so the finite check is needed as well.
            return whole_text && std::isfinite(value) && value > 0.0 ? std::string()
                                                                     : std::string("must be a number above 0");
        },
        "ABOVE 0");

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"velmora-sim: runs Velmora's balance simulators headless and prints their reports."};
    std::string simulator = "campaign";
    int seed = CampaignBalanceSimulator::DEFAULT_SEED;
    double activity = 1.0;
    bool json = false;
    cli.add_option("-s,--simulator", simulator,
                   "early: the first 30 minutes; full: valley and forest; campaign: all "
                   "five chapters with their bosses")
            ->check(CLI::IsMember({"early", "full", "campaign"}))
            ->capture_default_str();
    // The option pointers are kept so that the code after parsing can ask whether the user gave
    // the option at all.
    CLI::Option* seed_option = cli.add_option("--seed", seed, "campaign only: seed of the discovery and debris draws")
                                       ->capture_default_str();
    CLI::Option* activity_option =
            cli.add_option("--activity", activity, "campaign only: how much the player does by hand (above 0)")
                    ->check(ABOVE_ZERO)
                    ->capture_default_str();
    // Zero means that no limit was given. A user cannot enter it, since ABOVE_ZERO refuses it, and
    // limit_minutes receives it as it is.
    double minutes = 0.0;
    cli.add_option("--minutes", minutes,
                   "stop after this many minutes of play; at most the simulator's own span (early 30, full 300, "
                   "campaign 600), which is also the default")
            ->check(ABOVE_ZERO);
    bool count_harvests = false;
    cli.add_flag("--count-harvests", count_harvests,
                 "full and campaign: book rod and net catches as basket, waterwheel and net harvests, so the runs "
                 "can pass the goals that count them");
    cli.add_flag("--json", json, "print the report as JSON instead of tables");
    // On a bad option, and also on --help, this macro prints the message and returns from main, so
    // the code below sees only values that passed their checks.
    CLI11_PARSE(cli, argc, argv);

    // Counts uses instead of comparing values, so "--simulator early --seed" is refused even when
    // the seed given equals the default. The message goes to stderr, which leaves stdout to the
    // report.
    if (simulator != "campaign" && (seed_option->count() > 0 || activity_option->count() > 0)) {
        fmt::print(stderr, "velmora-sim: --seed and --activity apply to the campaign simulator only\n");
        return 2;
    }
    // The early simulator is built without a harvest mode, so the flag would otherwise be dropped
    // without a word.
    if (simulator == "early" && count_harvests) {
        fmt::print(stderr, "velmora-sim: --count-harvests applies to the full and campaign simulators only\n");
        return 2;
    }
    const HarvestTally::Mode harvests = count_harvests ? HarvestTally::Mode::counted : HarvestTally::Mode::ignored;

    if (simulator == "early") {
        EarlyGameBalanceSimulator early;
        // The limit is set between construction and run, in this branch and in the other two.
        early.limit_minutes(minutes);
        const auto report = early.run();
        if (json) {
            fmt::print("{}\n", report.to_json().dump(2));
        } else {
            print_early(report);
        }
    } else if (simulator == "full") {
        FullProgressionSimulator full{harvests};
        full.limit_minutes(minutes);
        const auto report = full.run();
        if (json) {
            fmt::print("{}\n", report.to_json().dump(2));
        } else {
            print_full(report);
        }
    } else {
        // The name check on --simulator leaves only "campaign" for this last branch. A new name
        // added to that list needs a branch of its own, or it would run the campaign.
        CampaignBalanceSimulator campaign{harvests};
        campaign.limit_minutes(minutes);
        const auto report = campaign.run(seed, activity);
        if (json) {
            fmt::print("{}\n", report.to_json().dump(2));
        } else {
            print_campaign(report, seed, activity);
        }
    }
    // A run that ends stuck or not complete also exits with 0, so a script has to read the outcome
    // from the report.
    return 0;
}
