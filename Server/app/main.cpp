/*
 * Hands the command line to RunServerProgram and returns its exit code.
 */
#include "Server/ui/ServerProgram.h"

int main(int argc, char** argv) {
    return kvlserver::RunServerProgram(argc, argv);
}
