// CountArray: all counters start at 0.
#include "PPDX/PPDObjects/Controls/CountArray.h"

CountArray::CountArray() : total(0), orphans(0), hidden(0), orphansHidden(0) {}
