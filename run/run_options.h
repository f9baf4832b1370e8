#pragma once
// How one run was asked to go: the command-line switches that change what it
// does, applied to the configuration without writing them into it.

#include <cstdint>

namespace zelmora {

// Days-warning value that warns on every day of the window: a configured 0.
inline constexpr std::int16_t every_day = 32767;

// The warning window in force for a configured days-warning value.
constexpr std::int16_t days_warning_in_force(std::int16_t configured) {
    return configured == 0 ? every_day : configured;
}

struct RunOptions {
    std::int16_t language = 0;       // the configured language, or -L
    std::int16_t conference = 1;     // the configured conference, or -C
    std::int16_t days_warning = 15;  // as days_warning_in_force gives it
    bool first_run = false;          // -1: remind everyone inside the window
    bool fake_run = false;           // -F: nothing posted, no bulletin written
};

}  // namespace zelmora
