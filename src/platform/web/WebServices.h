#pragma once

#include "platform/engine/LaunchOptions.h"
#include "platform/engine/ServiceSet.h"
#include "platform/services/Log.h"

#include <string>

namespace platform {

// The web's own services in `set`, around the shared ones (ServiceSet::CreateShared). This is where the
// browser's services are made:
//  - preference store: in memory for now (saved progress lasts as long as the page);
//  - HTTP: none for now: every request fails at once, as with no network;
//  - reachability: offline for now (--online / --offline in the page's arguments override it);
//  - address opener: logs the address.
// False with `error` for a bad option value.
bool CreateWebServices(ServiceSet& set, const LaunchOptions& options, Log& log, std::string& error);

} // namespace platform
