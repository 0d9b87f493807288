#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// The folder for the player's data: $XDG_DATA_HOME/velmora/, by default ~/.local/share/velmora/.
// Created on demand; a folder that can't be created is still returned (opening files in it then fails
// and is reported by whoever opens them).
std::filesystem::path DataFolder();

// $<xdgVariable>/velmora/ when the variable holds an absolute path (relative ones are ignored, as the XDG
// base directory rules say), otherwise $HOME/<fallbackUnderHome>/velmora/. Created on demand.
std::filesystem::path XdgAppFolder(std::string_view xdgVariable, std::string_view fallbackUnderHome);
// Where rasterised sprites are kept between launches: $XDG_CACHE_HOME/velmora-sprites/ (by default
// ~/.cache/velmora-sprites/), beside the temporary cache folder, which the game empties when it quits.
std::filesystem::path SpriteCacheFolder();

} // namespace platform
