/*
 * Hands the command line unchanged to RunNetProgram and exits with its result.
 */
#include "Net/ui/NetProgram.h"

int main(int argc, char** argv) {
    return kvlnet::RunNetProgram(argc, argv);
}
