#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Node;
class Text;
} // namespace platform

namespace velmora {

// Pages through a list of items laid out in rows inside a panel: only the rows of the current page are
// shown, so a list longer than its panel never spills. `list` holds the items (perRow to a row, rowHeight
// apart, top row first); `previous` and `next` are the page controls, shown only where there is a page.
// Missing one of the three, it logs which and stays off: the list is left as its menu laid it. The optional
// `pageText` shows which page of how many is on show ("PAGE 2/3"), hidden when there is only one.
//
// Hooks: OnCreate once (looks up its parts, unless a menu's Refresh came first).
class ListPager : public platform::Component {
  public:
    platform::Node* list = nullptr;
    platform::Node* previous = nullptr;
    platform::Node* next = nullptr;
    platform::Text* pageText = nullptr;
    int perRow = 1;
    int rowsPerPage = 3;
    float rowHeight = 40.0f;
    float columnWidth = 100.0f;

    // Lays the items out in their rows and shows the current page; call after items were added.
    void Refresh();
    void NextPage();
    void PreviousPage();
    int Page() const { return page; }
    int PageCount() const;

  protected:
    void OnCreate() override;

  private:
    // Looks up the parts the first time they are needed; false when the pager is off.
    bool Ready();

    bool lookedUp = false;
    int page = 0;
};

} // namespace velmora
