#pragma once
#include <vector>

#include "low/Other.h"

/* The higher layer is named here only:
#include "high/Top.h"
*/
/* #include <high/Top.h> */ #include "Other.h"
