#pragma once
#include <string>

#include "logging/AppLog.h"

namespace quorvel {

class Quorvel {
public:
    static int main(int argc, char** argv);
};

}  // namespace quorvel
