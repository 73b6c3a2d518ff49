#include "VpHighlighterSet.h"
