#pragma once

#include "platform/services/AddressOpener.h"
#include "platform/services/Log.h"

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// Opens addresses with the desktop's handler: spawns `program` (xdg-open) with the address as its one
// argument, straight through posix_spawnp and never through a shell, so no address can run a command.
// The store's deep link becomes the store's web page (StoreLink). Children are reaped without waiting, at the
// next Open or Reap.
class XdgOpener : public AddressOpener {
  public:
    explicit XdgOpener(Log& log, std::string program = "xdg-open");
    ~XdgOpener() override;
    XdgOpener(const XdgOpener&) = delete;
    XdgOpener& operator=(const XdgOpener&) = delete;

    bool Open(const std::string& address) override;

    // Collects children that have ended; never blocks.
    void Reap();
    std::size_t RunningChildren() const { return children.size(); }

  private:
    Log& log;
    std::string program;
    std::vector<pid_t> children;
};

} // namespace platform
