/*
 * Splits a list's children into pages by moving and hiding them. Refresh does the layout: it
 * brings the page number into range, places the items, and updates the page controls and the
 * optional page text. NextPage and PreviousPage change the number and call Refresh again. Ready
 * guards all three, so they work whether or not OnCreate has run yet.
 */
#include "progression/ListPager.h"

#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <string>

namespace velmora {

namespace {
const platform::Registration<ListPager> registration{"ListPager", [](auto& t) {
                                                         t.Field("list", &ListPager::list);
                                                         t.Field("previous", &ListPager::previous);
                                                         t.Field("next", &ListPager::next);
                                                         t.Field("pageText", &ListPager::pageText);
                                                         t.Field("perRow", &ListPager::perRow);
                                                         t.Field("rowsPerPage", &ListPager::rowsPerPage);
                                                         t.Field("rowHeight", &ListPager::rowHeight);
                                                         t.Field("columnWidth", &ListPager::columnWidth);
                                                         t.Op("NextPage", &ListPager::NextPage);
                                                         t.Op("PreviousPage", &ListPager::PreviousPage);
                                                     }};
} // namespace

void ListPager::OnCreate() {
    Ready();
}

// `lookedUp` is set before the search, so a failed lookup is not repeated; later calls just report
// whether the pager is on.
bool ListPager::Ready() {
    if (!lookedUp) {
        lookedUp = true;
        platform::Parts parts(*this);
        parts.Field(list, "list");
        parts.Field(previous, "previous");
        parts.Field(next, "next");
    }
    return IsEnabled();
}

// Both divisions round up, so a part-filled row or page counts as whole: 7 items at 2 per row make
// 4 rows, and at 3 rows per page 2 pages. An empty list still has one page, which keeps the upper
// bound of Refresh's clamp at 0 or more.
int ListPager::PageCount() const {
    if (!lookedUp || !IsEnabled() || list->ChildCount() == 0) {
        return 1; // a pager that is off, or not yet set up, shows one page
    }
    int columns = std::max(perRow, 1);
    int rows = (static_cast<int>(list->ChildCount()) + columns - 1) / columns;
    int perPage = std::max(rowsPerPage, 1);
    return (rows + perPage - 1) / perPage;
}

void ListPager::Refresh() {
    if (!Ready()) {
        return; // off: a part is missing
    }
    int columns = std::max(perRow, 1);
    int perPage = std::max(rowsPerPage, 1);
    // The list or its layout settings may have changed since the last call, leaving the old page
    // past the end.
    page = std::clamp(page, 0, PageCount() - 1);
    // Centres the columns on x = 0: three columns 100 apart start at -100 and stand at -100, 0 and
    // 100.
    float left = -0.5f * columnWidth * static_cast<float>(columns - 1);
    for (size_t i = 0; i < list->ChildCount(); ++i) {
        platform::Node* item = list->Child(i);
        int index = static_cast<int>(i);
        int row = index / columns;
        // Negative for rows of earlier pages: with 3 rows per page, on page 1, row 2 gives -1 and
        // is hidden, while row 3 gives 0 and takes the top place.
        int rowOnPage = row - page * perPage;
        // Each page starts at the top of the panel.
        item->localPosition.x = left + columnWidth * static_cast<float>(index % columns);
        item->localPosition.y = -rowHeight * static_cast<float>(rowOnPage);
        item->SetActive(rowOnPage >= 0 && rowOnPage < perPage);
    }
    previous->SetActive(page > 0);
    next->SetActive(page < PageCount() - 1);
    if (pageText != nullptr) {
        pageText->SetTextId("list.page",
                            {{"page", std::to_string(page + 1)}, {"pages", std::to_string(PageCount())}});
        pageText->GetNode().SetActive(PageCount() > 1);
    }
}

void ListPager::NextPage() {
    // The count is taken from the list as it is now, so items added since the last Refresh can
    // already open a further page.
    if (Ready() && page < PageCount() - 1) {
        ++page;
        Refresh();
    }
}

void ListPager::PreviousPage() {
    if (Ready() && page > 0) {
        --page;
        Refresh();
    }
}

} // namespace velmora
