# The web build (Emscripten, the `web` preset): the libraries tools/setup web built into build/web-deps,
# single-threaded, linked by path (emcc would map -lSDL2_mixer and friends to its own ports, which it
# downloads).
set(VELMORA_WEB_DEPS ${CMAKE_SOURCE_DIR}/build/web-deps/prefix CACHE PATH "The web libraries' prefix")
set(VELMORA_WEB_RESOURCES ${CMAKE_SOURCE_DIR}/build/release/resources CACHE PATH
    "The assembled resources folder to package (a native build makes it: tools/web)")
set(VELMORA_WEB_FONTS /usr/share/fonts/truetype/dejavu CACHE PATH "The folder of DejaVuSans.ttf and its bold")
if(NOT IS_DIRECTORY ${VELMORA_WEB_RESOURCES})
  message(FATAL_ERROR "No resources at ${VELMORA_WEB_RESOURCES}: build them first "
                      "(cmake --build --preset release --target velmora_resources; tools/web does)")
endif()
foreach(lib SDL2_mixer SDL2_ttf freetype SDL2_image SDL2)
  if(NOT EXISTS ${VELMORA_WEB_DEPS}/lib/lib${lib}.a)
    message(FATAL_ERROR "No ${VELMORA_WEB_DEPS}/lib/lib${lib}.a: run tools/setup web")
  endif()
endforeach()

# emcc's link runs Debian's node modules, which the machine's node finds only through NODE_PATH: the
# build sets it itself, so that a bare `ninja -C build/web` links too.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# CMake knows no whole-archive linking for Emscripten; wasm-ld takes GNU ld's flags.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# Exceptions carry bad data out of the loaders (DataError); libc++ 13 needs the coroutine shim.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# SDL's audio calls these JS library functions. In the flags string, not the link options, which would
# escape the '$' twice over for Ninja and the shell.
string(APPEND CMAKE_EXE_LINKER_FLAGS " '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall'")

# nlohmann/json is header-only: Debian's copy, through a folder of its own (not all of /usr/include).
set(web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${web_include})
if(NOT EXISTS ${web_include}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${web_include}/nlohmann SYMBOLIC)
endif()

add_library(velmora_web_deps INTERFACE)
target_include_directories(velmora_web_deps SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/cmake/web-include ${web_include}
                           ${VELMORA_WEB_DEPS}/include/SDL2 ${VELMORA_WEB_DEPS}/include)
target_link_libraries(velmora_web_deps INTERFACE
  ${VELMORA_WEB_DEPS}/lib/libSDL2_mixer.a ${VELMORA_WEB_DEPS}/lib/libSDL2_ttf.a
  ${VELMORA_WEB_DEPS}/lib/libfreetype.a ${VELMORA_WEB_DEPS}/lib/libSDL2_image.a ${VELMORA_WEB_DEPS}/lib/libSDL2.a)

# Sources the web leaves out: the desktop's and headless's own backends and services.
set(VELMORA_NATIVE_ONLY_SOURCES
  "/platform/headless/" "/platform/sdl/DesktopBackend.cpp" "/platform/engine/NativeServices.cpp"
  "/platform/engine/Modules.cpp"
  "/platform/services/CurlHttpClient.cpp" "/platform/services/SqlitePreferenceStore.cpp"
  "/platform/services/SystemReachability.cpp" "/platform/services/internal/XdgOpener.cpp")

# The native tool that renders the page's icons from their SVG (a native build makes it: tools/web).
set(VELMORA_WEB_SVG_RENDERER ${CMAKE_SOURCE_DIR}/build/release/tools/velmora_svgpreview CACHE FILEPATH
    "velmora_svgpreview, to render the page's icons")
# The page's side of the web services (src/platform/web/WebServices.js), run before main.
set(VELMORA_WEB_PRE_JS ${CMAKE_SOURCE_DIR}/src/platform/web/WebServices.js)

# What the first frame can do without, fetched by the game after it, one by one in this order: the
# menu's music (it plays first), the sounds but the buttons' click, the other songs, then the CJK
# fallback font. They lie beside the page under their path in the game's file system; the list, one a
# line, goes into the first package as /fetched-later.txt (src/platform/web/WebBackend.cpp).
set(VELMORA_WEB_LATER_FIRST Audio/Music/Menu.ogg)
set(VELMORA_WEB_LATER_GLOBS Audio/Sounds/* Audio/Music/*)
set(VELMORA_WEB_EARLY Audio/Sounds/ButtonClick.wav)
set(VELMORA_WEB_LATER_LIST ${CMAKE_BINARY_DIR}/fetched-later.txt)

# The page in build/web/page: velmora.js, .wasm and .data (the resources and fonts the first frame needs)
# from the link, the files that come later beside them, then web/Stamp.cmake puts the page around them
# (index.html, page.js, the manifest, the icons) and writes the service worker with the build's version.
function(velmora_web_page target)
  set(page ${CMAKE_BINARY_DIR}/page)
  set(later "")
  foreach(pattern ${VELMORA_WEB_LATER_FIRST} ${VELMORA_WEB_LATER_GLOBS})
    file(GLOB found RELATIVE ${VELMORA_WEB_RESOURCES} CONFIGURE_DEPENDS ${VELMORA_WEB_RESOURCES}/${pattern})
    list(SORT found)
    list(APPEND later ${found})
  endforeach()
  list(REMOVE_DUPLICATES later)
  list(REMOVE_ITEM later ${VELMORA_WEB_EARLY})
  set(excluded "")
  set(copies "")
  set(listed "")
  foreach(file IN LISTS later)
    list(APPEND excluded "SHELL:--exclude-file ${VELMORA_WEB_RESOURCES}/${file}")
    add_custom_command(OUTPUT ${page}/resources/${file}
      COMMAND ${CMAKE_COMMAND} -E copy ${VELMORA_WEB_RESOURCES}/${file} ${page}/resources/${file}
      DEPENDS ${VELMORA_WEB_RESOURCES}/${file} VERBATIM)
    list(APPEND copies ${page}/resources/${file})
    string(APPEND listed "resources/${file}\n")
  endforeach()
  string(APPEND listed "fonts/NotoSansCJK-Common-Regular.otf\n")
  file(CONFIGURE OUTPUT ${VELMORA_WEB_LATER_LIST} CONTENT "${listed}")

  set_target_properties(${target} PROPERTIES OUTPUT_NAME velmora SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${page})
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
    "SHELL:--pre-js ${VELMORA_WEB_PRE_JS}"
    ${excluded}
    "SHELL:--preload-file ${VELMORA_WEB_RESOURCES}@/resources"
    "SHELL:--preload-file ${VELMORA_WEB_LATER_LIST}@/fetched-later.txt"
    "SHELL:--preload-file ${VELMORA_WEB_FONTS}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${VELMORA_WEB_FONTS}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
  # Relink (and repackage) when the page's script or a resource changes.
  file(GLOB_RECURSE resources CONFIGURE_DEPENDS ${VELMORA_WEB_RESOURCES}/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${VELMORA_WEB_PRE_JS} ${VELMORA_WEB_LATER_LIST}
                                                              ${resources})

  file(GLOB page_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.* ${CMAKE_SOURCE_DIR}/web/icons/*.svg)
  add_custom_command(
    OUTPUT ${page}/sw.js ${page}/version.txt
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/web -DPAGE=${page} -DLATER=${VELMORA_WEB_LATER_LIST}
            -DRENDER=${VELMORA_WEB_SVG_RENDERER} -P ${CMAKE_SOURCE_DIR}/web/Stamp.cmake
    DEPENDS ${target} $<TARGET_FILE:${target}> ${page_sources} ${VELMORA_WEB_LATER_LIST} ${copies}
            ${VELMORA_WEB_CJK_FONT}
    COMMENT "Putting the page around the web game")
  add_custom_target(${target}_page ALL DEPENDS ${page}/sw.js)
endfunction()

# The probe page of the browser tests (tests/browser/probe): the web services alone, in build/web/probe.
function(velmora_web_probe)
  set(probe ${CMAKE_BINARY_DIR}/probe)
  add_executable(velmora_web_probe ${CMAKE_SOURCE_DIR}/tests/browser/probe/WebServicesProbe.cpp)
  target_link_libraries(velmora_web_probe PRIVATE velmora_platform velmora_warnings)
  set_target_properties(velmora_web_probe PROPERTIES OUTPUT_NAME probe SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${probe})
  target_link_options(velmora_web_probe PRIVATE -sENVIRONMENT=web "SHELL:--pre-js ${VELMORA_WEB_PRE_JS}"
                      "-sEXPORTED_RUNTIME_METHODS=ccall")
  set_property(TARGET velmora_web_probe APPEND PROPERTY LINK_DEPENDS ${VELMORA_WEB_PRE_JS})
  add_custom_command(TARGET velmora_web_probe POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/tests/browser/probe/probe.html ${probe}/)
endfunction()

# The CJK fallback font sits beside the page, not in its .data: the game fetches it after the first frame.
set(VELMORA_WEB_CJK_FONT ${CMAKE_BINARY_DIR}/page/fonts/NotoSansCJK-Common-Regular.otf)
add_custom_command(OUTPUT ${VELMORA_WEB_CJK_FONT}
  COMMAND ${CMAKE_SOURCE_DIR}/tools/subset-fonts ${CMAKE_BINARY_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/fonts/NotoSansCJK-Common-Regular.otf ${VELMORA_WEB_CJK_FONT}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/subset-fonts VERBATIM)
