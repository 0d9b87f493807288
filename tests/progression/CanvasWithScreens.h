#pragma once

#include "menus/ScreenChanger.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Node.h"

#include <string>
#include <vector>

namespace velmora::test {

// The game's Canvas as the screen changer needs it: the transition clips it plays and the three screens it
// switches between, with the main menu showing.
inline ScreenChanger& AddCanvasWithScreens(platform::Node& root, std::vector<std::string> clips) {
    platform::Node& canvas = root.CreateChild("Canvas");
    canvas.Add<platform::Animation>().clips = std::move(clips);
    auto& changer = canvas.Add<ScreenChanger>();
    changer.menu = &canvas.CreateChild("Main Menu");
    changer.game = &canvas.CreateChild("Game");
    changer.end = &canvas.CreateChild("End");
    changer.game->SetActive(false);
    changer.end->SetActive(false);
    return changer;
}

} // namespace velmora::test
