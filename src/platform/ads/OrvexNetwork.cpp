/*
 * Turns a show result into its lower-case word.
 */
#include "platform/ads/OrvexNetwork.h"

namespace platform {

std::string_view ShowResultName(ShowResult result) {
    switch (result) {
    case ShowResult::Failed:
        return "failed";
    case ShowResult::Skipped:
        return "skipped";
    case ShowResult::Finished:
        return "finished";
    }
    // Only a value outside the enum gets here.
    return "failed";
}

} // namespace platform
