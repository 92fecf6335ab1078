#include "Quorvel.h"

int main(int argc, char** argv) { return quorvel::Quorvel::main(argc, argv); }
