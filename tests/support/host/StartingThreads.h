// Waits, before a test program ends, for each of its threads to get through the system's start-up.
#pragma once

// Wine 8 ends a process by signalling each of its other threads to stop. A thread that is still in
// Wine's own start-up of it when that signal comes faults inside Wine's signal handling, and the
// whole process dies of a segmentation fault after the suite has passed. GoogleTest starts such a
// thread, a watcher, the first time a thread of the program uses its per-thread state (a
// SCOPED_TRACE, a reported result): a suite of quick tests on a loaded machine can end before its
// watcher has been given the processor once. Gives up after ten seconds, for a thread left suspended.
void WaitForStartingThreads();
