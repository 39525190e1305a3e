// The search function D (being written).
#include "vornix.h"

int D(int, int, int, int, int, int, int) { return 0; }
