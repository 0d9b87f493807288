cmake_minimum_required(VERSION 3.25)
# Fails when a layer of the sources includes a header of a layer it must not know:
#   cmake -DSOURCE_DIR=<src> -P CheckLayers.cmake
# The engine (platform/) includes no game folder and not the service; the leaderboard service (service/)
# includes neither the engine nor the game; the game's configuration (config/), which every other game
# folder reads, includes none of them.
set(game_folders config run progression menus leaderboard ads audio)
set(forbidden_platform ${game_folders} service)
set(forbidden_service ${game_folders} platform)
set(forbidden_config run progression menus leaderboard ads audio service)

set(faults "")
foreach(layer platform service config)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" header "${line}")
      string(REGEX MATCH "^[^/]*" top "${header}")
      if(top IN_LIST forbidden_${layer})
        file(RELATIVE_PATH where "${SOURCE_DIR}" "${source}")
        string(APPEND faults "  ${where} includes ${header}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "a layer includes one it must not know:\n${faults}")
endif()
