/*
 * Offers the arguments to the host options, then to the report, and starts a run when neither
 * answers with an exit code.
 */
#include "app/host_options.h"
#include "app/program.h"
#include "app/report_command.h"

int main(int argc, char** argv) {
    if (const auto answered = zelmora::answer_host_option(argc, argv)) return *answered;
    if (const auto reported = zelmora::answer_report(argc, argv)) return *reported;
    return zelmora::run_program(argc, argv);
}
