/*
 * Hands the command line to RunWebProgram and returns its result as the exit code.
 */
#include "Web/ui/WebProgram.h"

int main(int argc, char** argv) {
    return kvlweb::RunWebProgram(argc, argv);
}
