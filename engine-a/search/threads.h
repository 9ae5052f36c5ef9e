// The search threads. Thread 0 is the thread that runs the driver; workers
// 1 .. count-1 search every iteration the driver starts on copies of its root,
// each with its own ordering tables and evaluation caches, and share only the
// transposition table. A worker never prints and never reads the clock: it
// stops only through its stop flag. Between searches the workers sleep.
#pragma once

namespace varnok {

struct Position;

// Gives threads 0 .. count-1 fresh evaluation caches (their shares of
// cacheMegabytes) and zeroed counters, and starts the workers. Only while no
// search runs and after stopThreads.
void startThreads(int count, int cacheMegabytes);

// Ends every worker, waiting for each; a searching worker is stopped first.
void stopThreads();

// Restarts the threads when count differs from the active count, keeping the
// cache memory in force. True when it did.
bool applyThreadCount(int count);

// The megabytes the evaluation caches were last shared out from.
int threadCacheMegabytes();

// Copies the main thread's prepared root and root move list into every
// worker, each pointed at its own history table and caches.
void prepareWorkers(const Position& root);

// Wakes the workers on iteration k; the driver then runs its own search of k.
void startIteration(int k);
// Stops the workers once the driver's search of the iteration has returned,
// and waits until each has left it.
void finishIteration();

}  // namespace varnok
