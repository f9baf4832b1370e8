#include <string_view>

#include "setup/edit_field.h"

namespace zelmora {

PathField::PathField(int column, int row, int capacity, int width)
    : EditField(column, row, capacity, width) {
    window().add_style(SaveUnder);
}

int PathField::handle_key(int k) {
    // Characters no DOS file name holds. '/' is typed here although DOS
    // names refuse it: on this host it separates directories as '\' does,
    // and a host path (one that starts with '/') can only be typed with it.
    static constexpr std::string_view refused = ",;|<>\"+=[] ";
    if (k > 0 && k < 128) {
        const char c = static_cast<char>(k);
        if (refused.find(c) != std::string_view::npos) return k;
        // Only a drive letter takes a colon after it.
        if (c == ':' && cursor() != 1) return k;
    }
    return EditField::handle_key(k);
}

}  // namespace zelmora
