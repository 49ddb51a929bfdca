#include "config/config.h"

ReplaceTable Replacements;

void LoadConfig() {}
