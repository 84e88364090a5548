#pragma once
// How the process keeps the memory it frees.

// Freed memory, up to some tens of megabytes, stays with the process for its next use instead of going back to the
// system at once. A command on a large design (a netlist rebuild, a fill) builds indexes of many megabytes and drops
// them; given back each time, its next run would touch every page of them anew, which costs the machine more than
// the command's own work. Called once, first thing, by each program.
void KeepFreedMemoryForReuse();
