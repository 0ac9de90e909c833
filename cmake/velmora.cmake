# Shared build settings: warnings, sanitizers and the helpers every folder uses.

add_library(velmora_warnings INTERFACE)
target_compile_options(velmora_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
                                                  -Wno-missing-field-initializers)
if(VELMORA_WERROR)
  target_compile_options(velmora_warnings INTERFACE -Werror)
endif()
if(VELMORA_SANITIZE)
  target_compile_options(velmora_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                    -fno-sanitize-recover=undefined)
  target_link_options(velmora_warnings INTERFACE -fsanitize=address,undefined)
endif()

# velmora_sources(<var> <dir>...): every .cpp below the folders, picked up again when files appear.
function(velmora_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# velmora_test_suite(<name> DIRS <dir>... LIBS <lib>...): one GoogleTest executable for the
# *_test.cpp files of the folders, registered with CTest. Skipped while the folders hold none.
function(velmora_test_suite name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  set(files)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  if(NOT files)
    return()
  endif()
  add_executable(${name} ${files} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock velmora_warnings)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE VELMORA_DATA_ROOT="${VELMORA_DATA_DIR}"
                                             VELMORA_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60)
endfunction()

# A library whose folders are still empty compiles one generated empty unit, so the targets exist
# from the start and fill as the folders do.
function(velmora_static_library name)
  if(NOT ARGN)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// ${name} has no sources yet.\n")
    endif()
    add_library(${name} STATIC ${stub})
  else()
    add_library(${name} STATIC ${ARGN})
  endif()
endfunction()
