# Puts the page around the built game: copies the page's files from web/ into PAGE (next to velmora.js,
# .wasm and .data), renders the icons to PNG with RENDER (velmora_svgpreview) when it exists, and writes
# sw.js with the list of every file and a version made from their contents, so each build that changes
# anything gets a cache of its own.
# LATER names the list of the files the game fetches after its first frame (paths in PAGE), which the
# worker keeps too.
#   cmake -DSOURCE=web -DPAGE=build/web/page -DLATER=build/web/fetched-later.txt
#         [-DRENDER=build/release/tools/velmora_svgpreview] -P web/Stamp.cmake
foreach(file index.html page.js manifest.webmanifest icons/icon.svg icons/icon-maskable.svg)
  configure_file(${SOURCE}/${file} ${PAGE}/${file} COPYONLY)
endforeach()

foreach(icon icon icon-maskable)
  foreach(size 192 512)
    set(png ${PAGE}/icons/${icon}-${size}.png)
    if(RENDER AND EXISTS ${RENDER} AND (NOT EXISTS ${png} OR ${SOURCE}/icons/${icon}.svg IS_NEWER_THAN ${png}))
      # The art is 512 units square: pixels per unit.
      set(scale 1)
      if(size EQUAL 192)
        set(scale 0.375)
      endif()
      execute_process(COMMAND ${RENDER} render ${SOURCE}/icons/${icon}.svg ${png} ${scale}
                      RESULT_VARIABLE failed OUTPUT_QUIET)
      if(failed)
        message(FATAL_ERROR "Could not render ${icon}.svg at ${size} px")
      endif()
    endif()
  endforeach()
endforeach()

set(files index.html page.js manifest.webmanifest velmora.js velmora.wasm velmora.data icons/icon.svg
    icons/icon-maskable.svg)
foreach(icon icon icon-maskable)
  foreach(size 192 512)
    if(EXISTS ${PAGE}/icons/${icon}-${size}.png)
      list(APPEND files icons/${icon}-${size}.png)
    endif()
  endforeach()
endforeach()
file(STRINGS ${LATER} later)
list(APPEND files ${later})

set(digests "")
set(quoted "")
foreach(file IN LISTS files)
  if(NOT EXISTS ${PAGE}/${file})
    message(FATAL_ERROR "The page has no ${file}")
  endif()
  file(SHA256 ${PAGE}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${SOURCE}/sw.js worker)
string(REPLACE "@VERSION@" "${version}" worker "${worker}")
list(JOIN quoted ", " list)
string(REPLACE "@FILES@" "${list}" worker "${worker}")
file(WRITE ${PAGE}/sw.js.new "${worker}")
file(COPY_FILE ${PAGE}/sw.js.new ${PAGE}/sw.js ONLY_IF_DIFFERENT)
file(REMOVE ${PAGE}/sw.js.new)
file(WRITE ${PAGE}/version.txt "${version}\n")
