// The web game: the page's arguments (Module.arguments) parsed as the desktop's command line, the game
// run by the browser's animation frames. The resources are packaged at /resources.
#include "platform/engine/CommandLine.h"
#include "platform/web/WebBackend.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    platform::LaunchOptions options;
    std::string error;
    if (!platform::CommandLine::Parse(args, "/resources", options, error)) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 2;
    }
    return platform::RunWeb(options);
}
