#include "setup/edit_field.h"

namespace zelmora {

ValueField::ValueField(int column, int row, int capacity, int width)
    : EditField(column, row, capacity, width) {}

int ValueField::handle_key(int k) {
    // The configuration file takes everything after a ';' for a comment, so
    // a name holding one would come back cut short at the next load.
    if (k == ';') return k;
    return EditField::handle_key(k);
}

}  // namespace zelmora
