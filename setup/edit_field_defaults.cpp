/*
 * Holds the one shared set of defaults, made on the first call.
 */
#include "setup/edit_field.h"

namespace zelmora {

EditFieldDefaults& edit_field_defaults() {
    static EditFieldDefaults defaults;
    return defaults;
}

void set_startup_edit_field_defaults() {
    edit_field_defaults() = EditFieldDefaults{};
}

}  // namespace zelmora
