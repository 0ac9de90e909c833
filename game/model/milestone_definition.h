/*
 * Holds the goal chains as compile-time tables, one array per watershed, with the rows in chain
 * order. A player's place is saved as milestone_index, a bare number, so inserting or moving a row
 * can change which goal an existing save points at. FullProgressionSimulator compares the valley
 * and forest ids with literals, so an id renamed only here leaves its scripted player without an
 * action. The text views point at string literals, which live as long as the program.
 */
#pragma once

// One development goal of a watershed's milestone chain. The counter that measures it and the shape of its
// progress text are chosen by the id, and other parts of the game look for words inside the id, so every
// id stays exactly as written here. The reward is in base coins, before the watershed's reward factor.

#include <array>
#include <cstdint>
#include <string_view>

struct MilestoneDefinition {
    // Numbers inside an id are no guide to the target: discover_fifteen asks for 8,
    // snow_catch_twenty for 60 and gorge_place_three_nets for 1.
    std::string_view id;
    std::string_view title;
    std::string_view description;
    // The unit depends on the goal: 45 is an ecology value in ecology_45, 500 a number of fish in
    // catch_five_hundred and 6 an inlet level in inlet_six.
    std::int64_t target = 0;
    std::int64_t reward = 0;

    // True for a default-built definition, so one can be told from a real goal without a separate
    // flag.
    bool empty() const { return id.empty(); }
};

// Rewards rise with every row, from 20 to 3200, and add up to 10810 base coins for the chain.
inline constexpr std::array<MilestoneDefinition, 13> MILESTONE_DEFINITIONS = {{
        {"first_catch", "捕获第一条鱼", "在河面任意位置抛出手抄网，等待鱼游进网圈。", 1, 20},
        {"buy_rod", "购买岸边钓鱼竿", "建立第一套自动捕鱼工具，让河岸开始持续产出。", 1, 40},
        {"place_net", "放置第一张拦河网", "购买短拦河网，并在河道后半段选择一个固定位置。", 1, 80},
        {"inlet_three", "将入水口扩建到 L3", "扩大唯一入水口，提高鱼流并开放第三级鱼种。", 3, 120},
        {"discover_three", "发现三种鱼", "使用手抄网捕获不同鱼种，首次捞获时会解锁对应图鉴。", 3, 180},
        {"ecology_45", "将生态提升到 45", "治理河岸或清理拦河网，为持续生态研究做好准备。", 45, 220},
        {"first_project", "完成第一项生态研究", "在研究员处升级任意研究项目，完成当前河段的发展入门。", 1, 400},
        {"build_hatchery", "建立上游繁育区",
         "在入水口工程师处购买养殖箱，并放置到河道上游。箱中只会繁育已发现的当地鱼。", 1, 650},
        {"automation_three", "形成自动捕鱼网络", "同时拥有 3 根钓鱼竿和 3 张拦河网。设备可以自由升级和布置。", 3, 900},
        {"discover_fifteen", "记录八种当地鱼类", "扩建河口并用手抄网发现溪谷浅流的八种当地鱼类。", 8, 1200},
        {"catch_five_hundred", "累计捕获五百条鱼", "让手抄网和自动设备共同运转，建立稳定的大规模产出。", 500, 1600},
        {"research_five", "生态研究总等级达到五级", "三条生态研究路线可自由组合，累计达到 5 级即可。", 5, 2200},
        {"inlet_six", "建成洄游生态枢纽", "将唯一入水口扩建到最高 L6，完成溪谷浅流的经营认证。", 6, 3200},
}};
// The count is part of the array type. One row too many fails to compile, while one too few leaves
// a last entry with no id, target 0 and reward 0, so change the count together with the rows.
static_assert(MILESTONE_DEFINITIONS.size() == 13);

// In forest_bend the nets are fish baskets.
inline constexpr std::array<MilestoneDefinition, 10> FOREST_MILESTONE_DEFINITIONS = {{
        {"forest_discover_one", "发现第一种林湾鱼", "使用手抄网捕获林湾缓河的当地鱼，建立新流域的第一条图鉴记录。", 1,
         120},
        {"forest_buy_rod", "重建岸边垂钓点", "在林湾缓河重新购买一根钓鱼竿，恢复基础自动产出。", 1, 200},
        {"forest_place_two_nets", "布置两只林湾鱼篓", "将两只鱼篓放在鱼群附近，鱼被诱到篓口后点击收获。", 2, 320},
        {"forest_clear_ten", "清理十件漂流物", "使用手抄网清理十件漂流垃圾；鱼篓不会拦截垃圾，也不会堵塞。", 10, 450},
        {"forest_ecology_fifty", "将林湾生态提升到 50", "持续治理河岸，让林湾重新适合鱼群栖息。", 50, 600},
        {"forest_shelter_one", "建设林木涵养带", "完成林湾专属研究，利用沿岸林木稳定水土与生态。", 1, 800},
        {"forest_discover_four", "记录四种林湾鱼类", "继续使用手抄网探索当地鱼种，完善林湾图鉴。", 4, 1100},
        {"forest_automation_three", "收获林湾鱼篓",
         "从鱼篓累计收获12条鱼，手动或自动巡篓均可；自由选择诱饵、容量与巡篓升级。", 12, 1500},
        {"forest_research_six", "研究总等级达到六级", "结合通用生态研究与林木涵养带，使研究总等级达到 6。", 6, 1900},
        {"forest_inlet_six", "完成林湾经营认证", "将林湾入水口扩建到最高 L6，完成第二流域的长期经营目标。", 6, 2600},
}};
static_assert(FOREST_MILESTONE_DEFINITIONS.size() == 10);

// By its text, snow_upgrades adds two levels together: bait at 5 and net at 3 already make the 8.
inline constexpr std::array<MilestoneDefinition, 6> SNOW_MILESTONE_DEFINITIONS = {{
        {"snow_discover_one", "发现第一种雪岭鱼", "使用手抄网发现雪岭源流的第一种当地鱼。", 1, 500},
        {"snow_open_hole", "开凿第一口冰洞", "拜访打窝仙人，在冰面上建立第一处围捕点。", 1, 800},
        {"snow_catch_twenty", "冰洞围捕六十条鱼", "升级投饵或增设冰洞，加快聚鱼，分批拉网收获。", 60, 1200},
        {"snow_three_holes", "建立三口冰洞", "扩大冰下围捕区域，让多处鱼群同时聚集。", 3, 1800},
        {"snow_upgrades", "完善投饵与围网", "投饵和围网等级合计达到 8 级。", 8, 2600},
        {"snow_inlet_six", "守住雪岭源流", "将雪岭入水口扩建至 L6，完成雪域经营认证。", 6, 4200},
}};
static_assert(SNOW_MILESTONE_DEFINITIONS.size() == 6);

// In stone_gorge the rod facility is the waterwheel fish lift.
inline constexpr std::array<MilestoneDefinition, 10> GORGE_MILESTONE_DEFINITIONS = {{
        {"gorge_discover_one", "截获第一种峡谷鱼", "在高速水流中预判鱼群路线，用手抄网发现当地鱼种。", 1, 280},
        {"gorge_buy_rod", "建造第一台水轮提鱼机", "找水轮匠建造水轮，捞取经过入口的真实鱼群；点击岸边鱼仓出售。", 1,
         450},
        {"gorge_place_three_nets", "下游补漏", "在水轮下游放置一张拦河网，接住未被水轮提起的鱼。", 1, 720},
        {"gorge_anchor_one", "建设石锚导流桩", "研究石锚导流桩，再到水轮匠处设置导流口，鱼群会顺流偏向开口。", 1, 1100},
        {"gorge_discover_four", "记录四种峡谷鱼类", "继续用手抄网探索石峡急流的独有鱼种。", 4, 1500},
        {"gorge_ecology_fifty_five", "将石峡生态提升到 55", "在高强度经营中维持峡谷生态。", 55, 2100},
        {"gorge_automation_four", "水轮运鱼", "从鱼仓运出24条鱼；点击鱼仓或启用自动运鱼均可，不要求建满水轮。", 24,
         2800},
        {"gorge_research_eight", "下游接力", "由下游拦河网累计捕获12条鱼，水轮与拦网各自发挥作用。", 12, 3600},
        {"gorge_catch_eight_hundred", "累计捕获八百条峡谷鱼", "让多段自动设备持续运转，建立稳定产出。", 800, 4800},
        {"gorge_inlet_six", "完成石峡经营认证", "将石峡入水口扩建到最高 L6。", 6, 6500},
}};
// By their texts, gorge_automation_four asks for 24 fish moved out of the store and
// gorge_research_eight for 12 caught by the nets, so neither id tells what is counted.
static_assert(GORGE_MILESTONE_DEFINITIONS.size() == 10);

// The lava chapter; here the rod facility is the geothermal spring.
inline constexpr std::array<MilestoneDefinition, 13> LAVA_MILESTONE_DEFINITIONS = {{
        {"lava_survey", "捕获第一条熔岩鱼", "用手抄网调查熔岩水域，建立初始资金。", 1, 300},
        {"lava_spring", "建设第一座地热泉", "拜访地热工程师。热泉定期释放育成鱼，需用手抄网或拦河网收获。", 1, 500},
        {"lava_net", "建立热泉收获线", "在热泉下游放置一张拦河网。", 1, 700},
        {"lava_cooling", "冷却循环升至 L2", "升级地热工程师的冷却循环，缩短育鱼周期。", 2, 900},
        {"lava_crystal", "矿晶培育升至 L2", "提高热泉育成鱼的基础价值。", 2, 1200},
        {"lava_ecology", "建立稳定热泉生态", "通过河岸治理将生态提升至 50，扩大长期收益。", 50, 1600},
        {"lava_expand", "建成三座地热泉", "扩建热泉数量，每个周期释放三条育成鱼。", 3, 2100},
        {"lava_inlet", "打通深层热流 L3", "将入水口升级至 L3，开放新的熔岩鱼种。", 3, 2700},
        {"lava_discover", "记录四种熔岩鱼", "用手抄网发现四种当地鱼，完成矿热生态调查。", 4, 3400},
        {"lava_refine", "完善冷却与矿晶培育", "冷却循环和矿晶培育均达到 L4。", 4, 4200},
        {"lava_harvest", "累计收获五百条熔岩鱼", "热泉育鱼与拦截设施协作，建立持续产出。", 500, 5200},
        {"lava_research", "完成八级热区研究", "累计研究等级达到八级，为最终挑战做好准备。", 8, 6500},
        {"lava_final", "开启熔核守卫挑战", "将入水口升级至 L6。领取奖励后熔核守卫出现，用手抄网击败它完成最终关卡。", 6,
         8000},
}};
// By its text, lava_refine sets one target for two levels that must each reach 4; cooling at 6 and
// crystal at 2 would not do, although they also add up to 8.
static_assert(LAVA_MILESTONE_DEFINITIONS.size() == 13);
