#pragma once
#include <vector>

#include <high/Top.h>
