// Run control: the spine of every run.
#pragma once

// Banner, command line, configuration, source and destination, buffers.
void SetupRun();
// Back to the start directory, buffers released, both files closed.
void FinishRun();
