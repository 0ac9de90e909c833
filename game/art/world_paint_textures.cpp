/*
 * Fills the picture set from the cache, single pictures in the initialiser list and numbered
 * families in the body.
 */
#include "game/art/world_paint_textures.h"

namespace {

// One N for both arrays makes a path list and a target of different lengths fail to compile.
template <std::size_t N>
void load_all(engine::TextureCache& cache, const std::array<const char*, N>& paths,
              std::array<engine::TextureRef, N>& into) {
    for (std::size_t i = 0; i < N; ++i) into[i] = cache.get(paths[i]);
}

} // namespace

WorldPaintTextures::WorldPaintTextures(engine::TextureCache& cache)
    : water_detail(cache.get(WATER_DETAIL_TEXTURE)), ripple_sheet(cache.get(WATER_RIPPLE_SHEET)),
      basket(cache.get(BASKET_TEXTURE)), spring(cache.get(SPRING_TEXTURE)), rod(cache.get(ROD_TEXTURE)),
      hand_net(cache.get(HAND_NET_TEXTURE)), ice_hole(cache.get(ICE_HOLE_TEXTURE)), reeds(cache.get(REEDS_TEXTURE)),
      gravel(cache.get(GRAVEL_TEXTURE)), fishpass(cache.get(FISHPASS_TEXTURE)) {
    // The arrays start out default-constructed and get their pictures here.
    load_all(cache, WATER_SURFACE_TEXTURES, water_surface);
    load_all(cache, BARRIER_NET_TEXTURES, barrier_nets);
    load_all(cache, HATCHERY_TEXTURES, hatcheries);
    load_all(cache, INLET_TEXTURES, inlets);
}
