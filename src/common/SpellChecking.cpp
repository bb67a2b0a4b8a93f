// The spelling flag of SpellChecking.h, as it stands before anything has tried the engine.
#include "common/SpellChecking.h"

bool SpellCheckerAvailable = true;
