#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Types.h"
#include "platform/ui/TextTable.h"

#include <string>

namespace platform {
class Image;
class Text;
} // namespace platform

namespace velmora {

// A short line that says why a press did not do what it asked ("Watch the whole video to get it",
// "12 coins missing"): Show puts the text of a text id (TextTable) in the text widget on the same node, in
// the notice colour, for `seconds`, then puts back what the widget said before (a hint, or nothing). A line
// that is empty between notices hides the image on its node (a pill behind the words) with it. A text missing
// from the node logs it and stays off.
class Notice : public platform::Component {
  public:
    float seconds = 2.5f;
    platform::Color color{0.82f, 0.19f, 0.16f, 1.0f}; // a warm red, readable on the cream panels

    void Show(std::string id, platform::TextArgs args = {});
    void ShowId(std::string id); // Show for bindings and clips, which pass one argument
    // Whether a message is up now.
    bool Showing() const { return showing; }

  protected:
    void OnStart() override;
    void OnDisable() override;

  private:
    platform::Routine Hold();
    void Restore();
    void ShowBacking(bool shown);

    platform::Text* text = nullptr;
    platform::Image* backing = nullptr; // optional
    float backingAlpha = 1.0f;
    std::string restText; // what the widget says between notices: a text, or a text id and its values
    std::string restId;
    platform::TextArgs restArgs;
    platform::Color restColor;
    bool showing = false;
};

} // namespace velmora
