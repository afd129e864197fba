/*
 * Runs the shared manager program as the secretary and returns its exit code.
 */
#include "Manager/ui/ManagerProgram.h"

int main(int argc, char** argv) {
    return kvlmanager::RunManagerProgram(argc, argv, kvlmanager::Role::Secretary);
}
