#pragma once
// The program's own switches, declared in the order the parser searches
// them (from the last back to the first).

#include "app/switch.h"
#include "app/switch_set.h"

namespace zelmora {

struct ProgramSwitches {
    Switch setup{'S'};                               // run the setup program
    Switch help{'?'};                                // print the usage text
    Switch fake_run{'F'};                            // write nothing but the log
    Switch first_run{'1'};                           // remind everyone in the window
    Switch language{'L', SwitchForm::with_value};    // language of the bulletins
    Switch no_multitasker{'M'};                      // give no time slices away
    Switch conference{'C', SwitchForm::with_value};  // conference of the e-mails
    // The usage text writes the conference switch as -#<conf#>; a sysop who
    // copies it from there gets what -C does.
    Switch conference_as_printed{'#', SwitchForm::with_value};

    SwitchSet set{{&setup, &help, &fake_run, &first_run, &language, &no_multitasker, &conference,
                   &conference_as_printed}};

    ProgramSwitches();
    // The set points into this object.
    ProgramSwitches(const ProgramSwitches&) = delete;
    ProgramSwitches& operator=(const ProgramSwitches&) = delete;

    // "--force" is taken out before the switches are parsed: the DOS-style
    // parser knows no long names.
    void parse_arguments(int argc, const char* const* argv);

    // --force: ignore the run journal (post and write everything again, and
    // run under a clock that looks wrong).
    bool force = false;

    // A host path written with '/' (which also introduces a switch) counts as
    // a path when it names something that exists, or when its top directory
    // exists (/srv/...); "/S/F" and the like stay switches.
    static bool is_host_path(std::string_view argument);

    // -?, or a plain argument "?" anywhere.
    bool wants_usage() const;
    // The conference switch in force: -C, or else -# (nothing when neither
    // was given).
    const Switch* conference_switch() const;
    // The first plain argument, or "ZELMORA.INI" when there is none or it is
    // empty; a directory (an existing one, or any path ending in '\\' or '/')
    // gives ZELMORA.INI in it.
    std::string configuration_path() const;
};

}  // namespace zelmora
