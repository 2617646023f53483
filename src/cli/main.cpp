/*
 * Runs the command line on the arguments after the program name.
 */
#include <iostream>

#include "cli/Command.h"

int main(int argc, char** argv) {
    return glidara::cli::runCli({argv + 1, argv + argc}, std::cout, std::cerr);
}
