#pragma once

#include "platform/scene/Node.h"
#include "platform/scene/Types.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform::headless {

// What scripted play needs from services that other parts of the engine provide. RunHeadless wires each
// hook when its service exists; a command whose hook is empty fails with a clear message
// ("prefs: the preference store is not available").
struct ScriptHooks {
    using PrefValue = std::variant<int, float, std::string>;

    // network online|offline: the reachability the platform reports from now on.
    std::function<void(bool online)> setOnline;
    // ads ready|notready: whether the second ad network's placement is ready.
    std::function<void(bool ready)> setAdsReady;
    // ad finished|skipped|failed: how the videos shown from now on end ("finished", "skipped", "failed").
    std::function<void(std::string_view outcome)> setAdOutcome;
    // clock +H:MM[:SS]|-H:MM[:SS]: moves the local date-time clock by that many seconds (negative: back).
    std::function<void(int64_t seconds)> moveClock;
    // screenshot NAME: renders the current frame into `file` (NAME.png in the screenshots folder);
    // returns "" on success or why it failed.
    std::function<std::string(const std::filesystem::path& file)> screenshot;
    // prefs: every stored key with its value, in any order (the runner sorts them).
    std::function<std::vector<std::pair<std::string, PrefValue>>()> listPrefs;
    // find: the text of the node's text widget; none when the node has none.
    std::function<std::optional<std::string>(const Node& node)> nodeText;
    // press: where a press on the control at `node` (found and active in the hierarchy) lands, in screen
    // pixels with y up; false with `why` when no visible, interactable control is there ("not
    // interactable", "covered by Canvas/Popup").
    std::function<bool(Node& node, Vec2& pixels, std::string& why)> pressPoint;
    // type: whether a text field has the focus (typed text goes to Input::textTyped for it).
    std::function<bool()> textFieldFocused;
    // Whether a menu takes the arrow keys now (they swipe otherwise); without it they always swipe.
    std::function<bool()> menuOpen;
};

} // namespace platform::headless
