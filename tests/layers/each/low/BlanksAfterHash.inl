#  include "high/Top.h"
