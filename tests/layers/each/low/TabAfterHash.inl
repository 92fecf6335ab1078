#	include "high/Top.h"
