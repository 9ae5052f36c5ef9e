/*
 * Hands the process arguments to halvericHaupt and returns its exit status.
 */
#include "einstieg.h"

int main(int argc, char** argv) { return halveric::halvericHaupt(argc, argv); }
