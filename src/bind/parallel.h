#pragma once

#include <QtGlobal>

#include <functional>

// Work of a bind spread over the global thread pool, for steps that do not depend on each other
// (pages until the merge, stretches of one page). The calling thread takes part in the work and
// never waits for a job that no thread has begun, so a bind that itself runs on a pool thread,
// or a pool busy with other work, only makes the call slower, never stuck. With a pool of one
// thread everything runs on the calling thread, in index order.

// Runs work(i) for every i in [0, count) and, on the calling thread and in index order,
// consume(i) as soon as work(i) and every consume before it are done; consume returning false
// stops the run: work not yet begun is skipped, and the call returns once running work has ended.
// At most maxAhead results wait for their consume at any time. An exception thrown by work or
// consume is thrown again on the calling thread once all work has stopped. Neither work nor
// consume is used once the call has returned, so both may refer to the caller's locals.
void RunOrdered(qsizetype count, qsizetype maxAhead, const std::function<void(qsizetype)> &work,
    const std::function<bool(qsizetype)> &consume);

// Runs work(i) for every i in [0, count) and returns when all are done.
void RunParallel(qsizetype count, const std::function<void(qsizetype)> &work);
