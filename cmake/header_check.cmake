# `check_headers`: every header of engine/ and game/ compiles on its own, so none leans on what its
# includers happened to include first. Not part of the default build; `make check-headers` runs it.

file(GLOB_RECURSE velmora_all_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/engine/*.h ${PROJECT_SOURCE_DIR}/game/*.h)
set(header_check_sources)
foreach(header IN LISTS velmora_all_headers)
  string(MAKE_C_IDENTIFIER ${header} id)
  set(unit ${CMAKE_BINARY_DIR}/header_check/${id}.cpp)
  set(text "#include \"${header}\"\n#include \"${header}\"\n")
  if(EXISTS ${unit})
    file(READ ${unit} old)
  else()
    set(old "")
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${unit} "${text}")
  endif()
  list(APPEND header_check_sources ${unit})
endforeach()

if(header_check_sources)
  add_library(velmora_header_check OBJECT EXCLUDE_FROM_ALL ${header_check_sources})
  target_include_directories(velmora_header_check PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(velmora_header_check PRIVATE velmora_game velmora_warnings PkgConfig::SDL2
                        PkgConfig::SDL2_TTF PkgConfig::SDL2_IMAGE PkgConfig::SDL2_MIXER)
  add_custom_target(check_headers DEPENDS velmora_header_check)
  # An object library builds its objects only when something asks for them.
  add_custom_command(TARGET check_headers POST_BUILD COMMAND ${CMAKE_COMMAND} -E echo
                     "check-headers: every header compiles on its own")
else()
  add_custom_target(check_headers)
endif()
