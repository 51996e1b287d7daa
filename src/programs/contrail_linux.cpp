// The contrail program on Linux: the screen-saver library's stand-in runs everything.
#include "saver/saver.h"

int main(int argc, char** argv) { return PfSaverMain(argc, argv, PfProgramHooks()); }
