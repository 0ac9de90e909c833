# The asset bake: every file the game loads, made from the repository's sources into the build tree
# (the data root, holding art/ and assets/). One build step per output, each depending on its source
# and on the baker, so a rebuild re-bakes only what changed. Baked files are never committed.
#
#   assets/art/X.svg -> <build>/art/X.png        assets/Y.svg -> <build>/assets/Y.png
#   the three pictures the game loads as SVG are copied as they are
#   textures painted in code, sounds synthesised, music composed and encoded with lame
#   fonts copied from the system's packages at configure time

set(velmora_assets_root ${CMAKE_BINARY_DIR})

# --- Fonts -----------------------------------------------------------------------------------------
set(velmora_fonts
    /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc
    /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
foreach(font IN LISTS velmora_fonts)
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: run scripts/install-deps (fonts-noto-cjk, fonts-dejavu-core)")
  endif()
  get_filename_component(font_name ${font} NAME)
  file(MAKE_DIRECTORY ${velmora_assets_root}/assets/fonts)
  file(COPY_FILE ${font} ${velmora_assets_root}/assets/fonts/${font_name} ONLY_IF_DIFFERENT)
endforeach()

if(VELMORA_DATA_ROOT_OVERRIDE)
  # This tree loads another tree's bake; it only checks it.
  add_custom_target(assets)
  add_test(NAME velmora_assets_check COMMAND velmora-bake check ${VELMORA_DATA_DIR})
  return()
endif()

find_program(VELMORA_LAME lame REQUIRED)
set(velmora_bake_work ${CMAKE_BINARY_DIR}/bake_work)
set(velmora_picture_outputs)
set(velmora_sound_outputs)

# --- Textures painted in code ----------------------------------------------------------------------
set(velmora_generated_textures
    assets/pixel/water_surface_base.png
    assets/pixel/water_surface_flow.png
    assets/pixel/water_surface_glints.png
    assets/pixel/water_surface_tileset_detail.png
    art/map/PNG/water_detilazation.png
    assets/generated/valley/meadow_calm.png
    assets/generated/valley/riverbank_calm.png
    assets/generated/valley/path_calm.png
    assets/generated/biomes/snow_ground_calm.png
    assets/generated/biomes/gorge_ground_calm.png
    assets/generated/biomes/lava_ground_calm.png
    assets/generated/biomes/snow_bank_calm.png
    assets/generated/biomes/gorge_bank_calm.png
    assets/generated/biomes/lava_bank_calm.png
    assets/generated/biomes/dust_path_calm.png)
foreach(path IN LISTS velmora_generated_textures)
  add_custom_command(
    OUTPUT ${velmora_assets_root}/${path}
    COMMAND velmora-bake texture ${path} ${velmora_assets_root}/${path}
    DEPENDS velmora-bake
    COMMENT "Painting ${path}"
    VERBATIM)
  list(APPEND velmora_picture_outputs ${velmora_assets_root}/${path})
endforeach()

# --- SVG pictures ----------------------------------------------------------------------------------
# Globbed again at every build, since pictures are added all the time.
file(GLOB_RECURSE velmora_svg_sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/assets
     ${PROJECT_SOURCE_DIR}/assets/*.svg)
set(velmora_svg_kept ui/fish_crown.svg ui/ad_video.svg audio/river/slider_thumb.svg)
foreach(relative IN LISTS velmora_svg_sources)
  # Every name the game loads is plain. Anything else is a stray file (a space, a quote, or a ';' that
  # already split the name in two here): it is left out rather than put on a command line.
  if(NOT relative MATCHES "^[A-Za-z0-9_./-]+\\.svg$")
    message(WARNING "assets/${relative}: not baked; asset names use only letters, digits and _ - . /")
    continue()
  endif()
  set(source ${PROJECT_SOURCE_DIR}/assets/${relative})
  if(relative IN_LIST velmora_svg_kept)
    get_filename_component(kept_dir ${velmora_assets_root}/assets/${relative} DIRECTORY)
    add_custom_command(
      OUTPUT ${velmora_assets_root}/assets/${relative}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${kept_dir}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${velmora_assets_root}/assets/${relative}
      DEPENDS ${source}
      COMMENT "Copying assets/${relative}"
      VERBATIM)
    list(APPEND velmora_picture_outputs ${velmora_assets_root}/assets/${relative})
    continue()
  endif()
  string(REGEX REPLACE "\\.svg$" ".png" png ${relative})
  if(png MATCHES "^art/")
    set(game_path ${png})
  else()
    set(game_path assets/${png})
  endif()
  if(game_path IN_LIST velmora_generated_textures)
    message(STATUS "assets/${relative}: ${game_path} is painted in code; the SVG is not baked")
    continue()
  endif()
  add_custom_command(
    OUTPUT ${velmora_assets_root}/${game_path}
    COMMAND velmora-bake svg ${source} ${velmora_assets_root}/${game_path}
    DEPENDS ${source} velmora-bake
    COMMENT "Baking ${game_path}"
    VERBATIM)
  list(APPEND velmora_picture_outputs ${velmora_assets_root}/${game_path})
endforeach()

# --- Sounds ----------------------------------------------------------------------------------------
set(velmora_sounds
    coin assets/audio/river/coin.wav
    click assets/audio/river/click.wav
    upgrade assets/audio/ui/upgrade.wav
    reward assets/audio/ui/reward.wav
    notice assets/audio/ui/notice.wav
    boss assets/audio/ui/boss.wav
    splash assets/audio/river/net_water.wav
    catch assets/audio/river/net_lift.wav
    auto_catch assets/audio/fishing_demo/Fish_Bucket_Splash.wav
    discovery assets/audio/fishing_demo/Catch_Perfect.wav
    legendary assets/audio/fishing_demo/Catch_Legendary_Reward.wav)
while(velmora_sounds)
  list(POP_FRONT velmora_sounds key path)
  add_custom_command(
    OUTPUT ${velmora_assets_root}/${path}
    COMMAND velmora-bake sound ${key} ${velmora_assets_root}/${path}
    DEPENDS velmora-bake
    COMMENT "Synthesising ${path}"
    VERBATIM)
  list(APPEND velmora_sound_outputs ${velmora_assets_root}/${path})
endwhile()

# The cast sound ships as MP3; the music too, each tune its own step so the two render in parallel.
set(cast_mp3 ${velmora_assets_root}/assets/audio/user/hand_net.mp3)
add_custom_command(
  OUTPUT ${cast_mp3}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${velmora_bake_work} ${velmora_assets_root}/assets/audio/user
  COMMAND velmora-bake sound cast ${velmora_bake_work}/hand_net.wav
  COMMAND ${VELMORA_LAME} --quiet -V 4 ${velmora_bake_work}/hand_net.wav ${cast_mp3}
  DEPENDS velmora-bake
  COMMENT "Synthesising assets/audio/user/hand_net.mp3"
  VERBATIM)
list(APPEND velmora_sound_outputs ${cast_mp3})
foreach(track 1 2)
  set(mp3 ${velmora_assets_root}/assets/audio/user/bgm${track}.mp3)
  add_custom_command(
    OUTPUT ${mp3}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${velmora_bake_work} ${velmora_assets_root}/assets/audio/user
    COMMAND velmora-bake music ${track} ${velmora_bake_work}/bgm${track}.wav
    COMMAND ${VELMORA_LAME} --quiet -V 4 ${velmora_bake_work}/bgm${track}.wav ${mp3}
    DEPENDS velmora-bake
    COMMENT "Composing assets/audio/user/bgm${track}.mp3"
    VERBATIM)
  list(APPEND velmora_sound_outputs ${mp3})
endforeach()

# --- The contact sheet: every picture at its drawn size, for a look after each change ---------------
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/contact_sheet.png
  COMMAND velmora-bake contact-sheet ${velmora_assets_root} ${CMAKE_BINARY_DIR}/contact_sheet.png
  DEPENDS ${velmora_picture_outputs} velmora-bake
  COMMENT "Drawing contact_sheet.png"
  VERBATIM)

add_custom_target(assets ALL DEPENDS ${velmora_picture_outputs} ${velmora_sound_outputs}
                                     ${CMAKE_BINARY_DIR}/contact_sheet.png)

foreach(target velmora velmora_core_tests velmora_model_tests velmora_engine_tests velmora_ui_tests
               velmora_audio_tests velmora_game_tests velmora_tool_tests)
  if(TARGET ${target})
    add_dependencies(${target} assets)
  endif()
endforeach()

add_test(NAME velmora_assets_check COMMAND velmora-bake check ${velmora_assets_root})
