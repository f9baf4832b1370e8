/*
 * Keeps one shared scheme, handed out by reference and reset by assignment.
 */
#include "ui/colour_scheme.h"

namespace zelmora {

namespace {
ColourScheme g_scheme;
}

ColourScheme& colour_scheme() {
    return g_scheme;
}

void set_startup_colour_scheme() {
    g_scheme = ColourScheme{};
}

}  // namespace zelmora
