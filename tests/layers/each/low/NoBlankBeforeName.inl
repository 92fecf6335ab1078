#include"high/Top.h"
