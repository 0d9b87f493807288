#!/usr/bin/env bash
# Builds the web game's libraries once, from Debian's source packages, into build/web-deps/prefix:
# SDL2, SDL2_image (SVG, PNG through stb_image), freetype and SDL2_ttf, SDL2_mixer (WAV, and Ogg through
# its own stb_vorbis), each a static WebAssembly archive, single-threaded. Run by
# `tools/setup web` from the repository's top folder. Each library has a stamp naming its Debian version
# and this script's hash; a later run rebuilds only the libraries whose stamp is missing.
set -euo pipefail

deps="$PWD/build/web-deps"
prefix="$deps/prefix"
src="$deps/src"
work="$deps/build"
stamps="$prefix/.stamps" # inside the prefix: removing it rebuilds everything
jobs="${VELMORA_JOBS:-$(nproc)}"
export NODE_PATH=/usr/share/nodejs # the em* tools need Debian's node modules
recipe="$(sha1sum "${BASH_SOURCE[0]}" | cut -c1-12)"
mkdir -p "$prefix" "$src" "$work" "$stamps"

# The version apt-get source would fetch: from the name of the .dsc it lists.
source_version() {
  apt-get source --print-uris -qq "$1" 2>/dev/null | awk '$2 ~ /\.dsc$/ { print $2; exit }' |
    sed "s/^$1_\(.*\)\.dsc$/\1/"
}

# Unpacks Debian's source of package $1 into $src (once per version); prints the folder.
fetch() {
  local package="$1" version="$2" folder
  folder="$src/$package-${version%%-*}"
  if [ ! -f "$folder/.velmora-unpacked" ]; then
    rm -rf "$folder"
    (cd "$src" && apt-get source -qq "$package=$version" >"$src/$package.log" 2>&1) || {
      echo "tools/setup web: apt-get source $package failed:" >&2
      tail -n 20 "$src/$package.log" >&2
      exit 1
    }
    touch "$folder/.velmora-unpacked"
  fi
  echo "$folder"
}

# Configures, builds and installs a CMake project with Emscripten: cmake_build NAME SOURCE ARGS...
cmake_build() {
  local name="$1" source="$2"
  shift 2
  rm -rf "${work:?}/$name"
  emcmake cmake -S "$source" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$work/$name.log" 2>&1 &&
    cmake --build "$work/$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/$name" >>"$work/$name.log" 2>&1 || {
    echo "tools/setup web: building $name failed (log: $work/$name.log):" >&2
    tail -n 30 "$work/$name.log" >&2
    exit 1
  }
}

# Runs `build_NAME FOLDER` unless the stamp of this version and recipe is there: library NAME PACKAGE
library() {
  local name="$1" package="$2" version stamp folder
  version="$(source_version "$package")"
  if [ -z "$version" ]; then
    echo "tools/setup web: no source package $package (are the deb-src lines there?)" >&2
    exit 1
  fi
  stamp="$stamps/$name-$version-$recipe"
  [ -f "$stamp" ] && return 0
  echo "Building $name $version for the web"
  folder="$(fetch "$package" "$version")"
  rm -f "$stamps/$name-"*
  "build_$name" "$folder"
  touch "$stamp"
}

# Compiles C sources into one archive, side by side, without a configure step (each emcc check of a
# configure costs a second or more): compile_archive NAME "FLAGS" FILE... (objects under $work/NAME).
compile_archive() {
  local name="$1" flags="$2" out="$work/$1"
  shift 2
  rm -rf "$out"
  mkdir -p "$out" "$prefix/lib"
  # shellcheck disable=SC2016 # expanded by the inner shell, once per file
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c 'emcc -c -O2 -w -DNDEBUG '"$flags"' "$1" -o "$2/$(echo "$1" | md5sum | cut -c1-12).o"' _ {} "$out" \
    >"$work/$name.log" 2>&1 &&
    emar rcs "$prefix/lib/lib$name.a" "$out"/*.o >>"$work/$name.log" 2>&1 || {
    echo "tools/setup web: building $name failed (log: $work/$name.log):" >&2
    tail -n 30 "$work/$name.log" >&2
    exit 1
  }
}

# SDL2 with its own configuration for Emscripten (include/SDL_config_emscripten.h, single-threaded):
# every source of the folders that build it; each source compiles to nothing where the configuration
# leaves its driver out.
build_sdl2() {
  local s="$1/src" dir files=()
  for dir in . atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file \
    filesystem/emscripten haptic haptic/dummy hidapi joystick joystick/emscripten libm loadso/dlopen \
    locale locale/emscripten misc misc/emscripten power power/emscripten render render/opengles2 \
    render/software sensor sensor/dummy stdlib thread thread/generic timer timer/unix video video/dummy \
    video/emscripten video/yuv2rgb; do
    files+=("$s/$dir"/*.c)
  done
  compile_archive SDL2 "-I$1/include" "${files[@]}"
  mkdir -p "$prefix/include/SDL2"
  cp "$1"/include/*.h "$prefix/include/SDL2/"
}

# PNG through stb_image, SVG through nanosvg; the other formats' sources answer "not this format".
build_sdl2_image() {
  local files=()
  for f in "$1"/IMG*.c; do
    [ "$(basename "$f")" = IMG_WIC.c ] || files+=("$f")
  done
  compile_archive SDL2_image "-I$prefix/include/SDL2 -DLOAD_PNG -DLOAD_SVG -DUSE_STBIMAGE -DSDL_IMAGE_SAVE_PNG=1" \
    "${files[@]}"
  cp "$1/SDL_image.h" "$prefix/include/SDL2/"
}

build_freetype() {
  cmake_build freetype "$1" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_sdl2_ttf() {
  compile_archive SDL2_ttf "-I$prefix/include/SDL2 -I$prefix/include/freetype2" "$1/SDL_ttf.c"
  cp "$1/SDL_ttf.h" "$prefix/include/SDL2/"
}

# WAV, and Ogg through the bundled stb_vorbis.
build_sdl2_mixer() {
  compile_archive SDL2_mixer "-I$prefix/include/SDL2 -I$1/include -I$1/src -I$1/src/codecs -DMUSIC_WAV -DMUSIC_OGG -DOGG_USE_STB" \
    "$1"/src/*.c "$1"/src/codecs/*.c
  cp "$1/include/SDL_mixer.h" "$prefix/include/SDL2/"
}

# Runs the libraries of one stage side by side; fails when any of them failed.
stage() {
  local pids=() pid status=0
  while [ $# -gt 0 ]; do
    library "$1" "$2" &
    pids+=($!)
    shift 2
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || status=1
  done
  return "$status"
}

stage sdl2 libsdl2 freetype freetype
stage sdl2_image libsdl2-image sdl2_ttf libsdl2-ttf sdl2_mixer libsdl2-mixer
