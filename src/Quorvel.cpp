#include "Quorvel.h"

namespace quorvel {

int Quorvel::main(int, char**) { return 0; }

}  // namespace quorvel
