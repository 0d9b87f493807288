#pragma once

#include <string>

namespace velmora {

// The language the game speaks: the one chosen in the settings (stored under "Language"), or, while none
// is chosen, the shipped language nearest to the system's (Services::systemLanguage). A change shows at
// once on every screen.
class GameLanguage {
  public:
    // The code of the language to speak now (a listed one: a stored code no longer shipped is ignored).
    static std::string Chosen();
    // Speaks the chosen language; nothing happens when it is the one spoken already.
    static void Apply();
    // Chooses the next shipped language after the one spoken (after the last, the first), stores it and
    // speaks it.
    static void Next();
    // The spoken language's name in itself ("Deutsch").
    static std::string Name();
};

} // namespace velmora
