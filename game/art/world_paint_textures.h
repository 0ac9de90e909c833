/*
 * Pairs the asset paths with the texture references loaded from them. The constructor resolves
 * every path through the cache it is given, after which painters read the public members directly.
 * Families of pictures are arrays whose positions match their path lists, so the order of a list
 * is part of its meaning.
 */
#pragma once

// Every picture the world painter draws by itself (the art classes keep their own), looked up once when the
// scene first paints, so a paint never searches the texture cache. A picture that is missing stays null and
// its marks draw nothing.

#include <array>

#include "engine/render/texture.h"

struct WorldPaintTextures {
    // The position here is the position in water_surface: 0 is the base, 1 the flow, 2 the glints.
    // Reordering the paths changes which picture each index yields.
    static constexpr std::array<const char*, 3> WATER_SURFACE_TEXTURES = {"assets/pixel/water_surface_base.png",
                                                                          "assets/pixel/water_surface_flow.png",
                                                                          "assets/pixel/water_surface_glints.png"};
    static constexpr const char* WATER_DETAIL_TEXTURE = "assets/pixel/water_surface_tileset_detail.png";
    static constexpr const char* WATER_RIPPLE_SHEET = "art/map/PNG/water_detilazation.png";
    // File numbers start at 1 but indices at 0, so barrier_nets[0] is net_1_bold and
    // barrier_nets[4] is net_5_bold.
    static constexpr std::array<const char*, 5> BARRIER_NET_TEXTURES = {
            "assets/generated/facilities/net_1_bold.png", "assets/generated/facilities/net_2_bold.png",
            "assets/generated/facilities/net_3_bold.png", "assets/generated/facilities/net_4_bold.png",
            "assets/generated/facilities/net_5_bold.png"};
    static constexpr const char* BASKET_TEXTURE = "assets/generated/facilities/basket_simple.png";
    static constexpr const char* SPRING_TEXTURE = "assets/generated/facilities/spring_simple.png";
    static constexpr const char* ROD_TEXTURE = "assets/generated/facilities/rod_simple.png";
    static constexpr const char* HAND_NET_TEXTURE = "assets/generated/facilities/hand_net_simple.png";
    // Offset by one like the nets: hatcheries[2] holds hatchery_3_dry.
    static constexpr std::array<const char*, 5> HATCHERY_TEXTURES = {
            "assets/generated/facilities/hatchery_1_dry.png", "assets/generated/facilities/hatchery_2_dry.png",
            "assets/generated/facilities/hatchery_3_dry.png", "assets/generated/facilities/hatchery_4_dry.png",
            "assets/generated/facilities/hatchery_5_dry.png"};
    static constexpr const char* ICE_HOLE_TEXTURE = "assets/generated/facilities/ice_hole_simple.png";
    // Six pictures, so valid indices into inlets run from 0 to 5.
    static constexpr std::array<const char*, 6> INLET_TEXTURES = {
            "assets/generated/facilities/inlet_1_dry.png", "assets/generated/facilities/inlet_2_dry.png",
            "assets/generated/facilities/inlet_3_dry.png", "assets/generated/facilities/inlet_4_dry.png",
            "assets/generated/facilities/inlet_5_dry.png", "assets/generated/facilities/inlet_6_dry.png"};
    static constexpr const char* REEDS_TEXTURE = "assets/generated/facilities/reeds.png";
    static constexpr const char* GRAVEL_TEXTURE = "assets/generated/facilities/gravel.png";
    static constexpr const char* FISHPASS_TEXTURE = "assets/generated/facilities/fishpass_dry.png";

    // The cache is used only during construction; no reference to it is kept in a member.
    explicit WorldPaintTextures(engine::TextureCache& cache);

    // The length is written out separately from WATER_SURFACE_TEXTURES, so adding a path means
    // changing both; the same goes for the other arrays.
    std::array<engine::TextureRef, 3> water_surface;
    // Members are initialised in the order declared here, whatever the constructor's list says, so
    // a new single picture should take the same place in both.
    engine::TextureRef water_detail;
    engine::TextureRef ripple_sheet;
    std::array<engine::TextureRef, 5> barrier_nets;
    engine::TextureRef basket;
    engine::TextureRef spring;
    engine::TextureRef rod;
    engine::TextureRef hand_net;
    std::array<engine::TextureRef, 5> hatcheries;
    engine::TextureRef ice_hole;
    std::array<engine::TextureRef, 6> inlets;
    engine::TextureRef reeds;
    engine::TextureRef gravel;
    engine::TextureRef fishpass;
};
