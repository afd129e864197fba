/*
 * Passes the arguments on and returns RunSappProgram's result as exit code.
 */
#include "ServerApp/ui/SappProgram.h"

int main(int argc, char** argv) {
    return kvlsapp::RunSappProgram(argc, argv);
}
