#include "VpTokenDump.h"
