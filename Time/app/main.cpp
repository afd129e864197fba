#include "Time/console/ui/TimeProgram.h"

int main(int argc, char** argv) {
    return kvltime::RunTimeProgram(argc, argv, kvltime::ConsoleRole::Time);
}
