#include "VpHighlighterCpp.h"
