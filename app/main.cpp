/*
 * Hands the command line to runProgram, whose result becomes the exit code.
 */
#include "app/curbside_main.h"

int main(int argc, char** argv) {
    return curbside::runProgram(argc, argv);
}
