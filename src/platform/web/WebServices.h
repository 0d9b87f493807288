#pragma once

#include "platform/engine/LaunchOptions.h"
#include "platform/engine/ServiceSet.h"
#include "platform/services/Log.h"

#include <string>

namespace platform {

// The web's own services in `set`, around the shared ones (ServiceSet::CreateShared):
//  - preference store: IndexedDbPreferenceStore (the page reads it whole before main starts);
//  - HTTP: FetchHttpClient, the desktop client's limits over the browser's fetch;
//  - reachability: the browser's navigator.onLine (--online / --offline in the page's arguments
//    override it);
//  - address opener: a new tab (BrowserOpener);
//  - the leaderboard at "leaderboard/" beside the page unless --leaderboard names another address.
// Their JavaScript half is WebServices.js, run before main. False with `error` for a bad option value.
bool CreateWebServices(ServiceSet& set, const LaunchOptions& options, Log& log, std::string& error);

} // namespace platform
