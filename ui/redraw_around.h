#pragma once
// Changing something that a shown item has drawn: hide it, change, show it
// again. Hiding first puts back the screen under the old look (and the old
// place), so the item saves the screen again where it is shown next.

#include <utility>

namespace zelmora {

// item has is_visible(), hide() and show(); a hidden item stays hidden.
template <typename Item, typename Change>
void redraw_around(Item& item, Change&& change) {
    const bool was_visible = item.is_visible();
    if (was_visible) item.hide();
    std::forward<Change>(change)();
    if (was_visible) item.show();
}

}  // namespace zelmora
