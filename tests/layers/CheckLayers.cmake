cmake_minimum_required(VERSION 3.25)
# Fails when a source includes a header it must not know:
#   cmake -DROOT_DIR=<repository> -P CheckLayers.cmake
# The layers of src/, each including only itself and the layers below it:
#   text/      text rules shared by all (UTF-8, names): only itself;
#   platform/  the engine: only itself and text/;
#   service/   the leaderboard service: only itself and text/;
#   the game:  text/, the engine and, from the bottom up, config/ < audio/ < ads/ < the screens (run/,
#              progression/, menus/ and leaderboard/ call each other and are one layer); never the service.
# A library's internal headers (any folder named internal/ in it, e.g. platform/headless/internal/) are
# included only by that library and its own tests (src/platform/ and tests/platform/), nowhere else:
# everything under src/, apps/, bench/, fuzz/ and tests/ is checked for that.
set(game_rank_config 0)
set(game_rank_audio 1)
set(game_rank_ads 2)
set(game_rank_run 3)
set(game_rank_progression 3)
set(game_rank_menus 3)
set(game_rank_leaderboard 3)
set(game_folders config audio ads run progression menus leaderboard)
set(libraries platform service)
set(shared text)

# The folders that `layer` may include, among those the check knows (headers of other tops, like
# SDL.h or nlohmann/json.hpp, are not its business).
function(allowed_tops layer out)
  if(layer IN_LIST shared)
    set(${out} ${layer} PARENT_SCOPE)
    return()
  endif()
  if(layer IN_LIST libraries)
    set(${out} ${layer} ${shared} PARENT_SCOPE)
    return()
  endif()
  set(allowed platform ${shared})
  foreach(folder IN LISTS game_folders)
    if(NOT game_rank_${folder} GREATER game_rank_${layer})
      list(APPEND allowed ${folder})
    endif()
  endforeach()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

function(included_headers source out)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  set(headers "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" header "${line}")
    list(APPEND headers "${header}")
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

set(known_tops ${shared} ${libraries} ${game_folders})
set(faults "")

foreach(layer IN LISTS known_tops)
  allowed_tops(${layer} allowed)
  file(GLOB_RECURSE sources "${ROOT_DIR}/src/${layer}/*.h" "${ROOT_DIR}/src/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    included_headers("${source}" headers)
    foreach(header IN LISTS headers)
      string(REGEX MATCH "^[^/]*" top "${header}")
      if(top IN_LIST known_tops AND NOT top IN_LIST allowed)
        file(RELATIVE_PATH where "${ROOT_DIR}" "${source}")
        string(APPEND faults "  ${where} includes ${header}, a layer it must not know\n")
      endif()
    endforeach()
  endforeach()
endforeach()

file(GLOB_RECURSE sources "${ROOT_DIR}/src/*.h" "${ROOT_DIR}/src/*.cpp" "${ROOT_DIR}/apps/*.h"
     "${ROOT_DIR}/apps/*.cpp" "${ROOT_DIR}/bench/*.h" "${ROOT_DIR}/bench/*.cpp" "${ROOT_DIR}/fuzz/*.h"
     "${ROOT_DIR}/fuzz/*.cpp" "${ROOT_DIR}/tests/*.h" "${ROOT_DIR}/tests/*.cpp")
foreach(source IN LISTS sources)
  file(RELATIVE_PATH where "${ROOT_DIR}" "${source}")
  if(where MATCHES "^tests/fixtures/layers/")
    continue() # this check's own fixtures hold faults on purpose
  endif()
  included_headers("${source}" headers)
  foreach(header IN LISTS headers)
    if(header MATCHES "^([^/]+)/(.*/)?internal/")
      set(library "${CMAKE_MATCH_1}")
      if(NOT where MATCHES "^(src|tests)/${library}/")
        string(APPEND faults "  ${where} includes ${header}, an internal header of ${library}/\n")
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "an include crosses the layers:\n${faults}")
endif()
