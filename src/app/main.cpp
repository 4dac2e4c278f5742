/*
 * Hands the arguments to CommandLine::Main, whose result becomes the exit status.
 */
#include "app/CommandLine.h"

int main(int argc, char** argv) { return Pelinor::CommandLine::Main(argc, argv); }
