#include "app/program.h"

int main(int argc, char** argv) {
    return zelmora::run_program(argc, argv);
}
