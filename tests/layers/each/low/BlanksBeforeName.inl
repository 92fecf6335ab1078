#include 	<high/Top.h>
