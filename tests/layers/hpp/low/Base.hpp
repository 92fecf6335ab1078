#pragma once
// A "/*" in a string and a comment must not hide the include below.
inline const char* kPattern = "src/*";
#include "high/Top.h"
inline const char* kEnd = "*/";
