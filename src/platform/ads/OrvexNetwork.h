#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// How a shown placement ended.
enum class ShowResult { Failed, Skipped, Finished };

// "failed", "skipped" or "finished".
std::string_view ShowResultName(ShowResult result);

struct ShowOptions {
    // Called once per show, on the main loop during a tick, with how it ended.
    std::function<void(ShowResult)> resultCallback;
};

// The second network's rewarded-video SDK as the game uses it: ask whether a placement is ready and show
// it. The network is initialised outside the game's code.
class OrvexNetwork {
  public:
    virtual ~OrvexNetwork() = default;

    virtual bool IsReady(const std::string& placementId) = 0;
    // Shows the placement; a placement that is not ready ends as failed.
    virtual void Show(const std::string& placementId, ShowOptions options) = 0;
};

} // namespace platform
