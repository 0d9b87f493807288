// The game. Parses the command line and hands over to the headless or the desktop backend.
#include "platform/engine/CommandLine.h"
#include "platform/engine/Modules.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/TypeRegistry.h"

#include <cstdio>
#include <string>
#include <vector>

// Turns the arguments into launch options, answers help and version itself, and otherwise returns
// the chosen backend's result as the exit code; 2 means a rejected command line or a DataError, 1
// that no window module was found.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    platform::LaunchOptions options;
    std::string error;
    auto resources = platform::CommandLine::ExecutableFolder(argc > 0 ? argv[0] : nullptr) / "resources";
    if (!platform::CommandLine::Parse(args, resources, options, error)) {
        std::fprintf(stderr, "velmora: %s\nTry 'velmora --help'.\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(platform::CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("velmora %s\n", platform::CommandLine::Version().c_str());
        return 0;
    }
    try {
        // Tested before a window module is asked for, so a headless run does not depend on one
        // being available.
        if (options.headless) {
            return platform::RunHeadless(options);
        }
        std::string why;
        const platform::WindowModule* window = platform::Modules::Window(why);
        if (window == nullptr) {
            std::fprintf(stderr, "velmora: no window: %s\n", why.c_str());
            return 1;
        }
        return window->runDesktop(options);
    } catch (const platform::DataError& e) {
        // Only DataError is caught, from either backend or the module lookup; another exception
        // type would leave main and terminate the process.
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
