/*
 * Hands the arguments to runCli and returns its exit code unchanged.
 */
#include "runtime/cli.h"

int main(int argc, char** argv) {
    return tavro::server::runCli(argc, argv);
}
