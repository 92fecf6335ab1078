 	#include "high/Top.h"
