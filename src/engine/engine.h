// The replacement engine: copies the source to the destination block by
// block, replacing and reporting every occurrence.
#pragma once

// Requires both files open at their start, FileSize, the directories that
// setup reached, both block buffers and the filled replacement table.
void ReplaceBlocks();
