#include "app/host_options.h"
#include "app/program.h"

int main(int argc, char** argv) {
    if (const auto answered = zelmora::answer_host_option(argc, argv)) return *answered;
    return zelmora::run_program(argc, argv);
}
