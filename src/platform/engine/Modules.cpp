/*
 * Hands out the window and HTTP backends, loading a module from the executable's folder when one
 * is asked for and not yet registered. Loading runs the module's static objects, whose Provide
 * call copies in the function table and sets the flag that Load tests a second time.
 */
#include "platform/engine/Modules.h"

#include "platform/engine/CommandLine.h"

#include <dlfcn.h>

namespace platform {

void Modules::Provide(const WindowModule& module) {
    window = module;
    windowProvided = true;
}

void Modules::Provide(const HttpModule& module) {
    http = module;
    httpProvided = true;
}

const WindowModule* Modules::Window(std::string& error) {
    return Load("velmora-window.so", windowProvided, error) ? &window : nullptr;
}

const HttpModule* Modules::Http(std::string& error) {
    return Load("velmora-http.so", httpProvided, error) ? &http : nullptr;
}

bool Modules::Load(const char* file, const bool& provided, std::string& error) {
    if (provided) {
        return true;
    }
    const std::filesystem::path path = CommandLine::ExecutableFolder(nullptr) / file;
    // Kept loaded to the end: its code runs until the process exits.
    if (dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) == nullptr) {
        const char* why = dlerror();
        error = "cannot load " + path.string() + ": " + (why != nullptr ? why : "unknown error");
        return false;
    }
    // The flag is a reference, so it now shows whether the module's static objects registered
    // during dlopen.
    if (!provided) {
        error = path.string() + " is not a module of this game";
        return false;
    }
    return true;
}

} // namespace platform
