#include "engine/engine.h"

void ReplaceBlocks() {}
