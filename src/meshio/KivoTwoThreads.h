#pragma once
// Two halves of one job, one on a second thread: the readers and mesh passes of a load split
// their work this way on the two cores a desktop at least has.
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

namespace KivoTwoThreads {

// Runs side() on a second thread and main() on this one (one after the other when no thread can
// be started); returns whether both finished. Either side returning false, or main() throwing,
// sets `stop`, which the other side is expected to poll. Throws what either threw, after both
// stopped.
template <class Side, class Main> bool runBoth(std::atomic<bool>& stop, Side&& side, Main&& main)
{
    std::exception_ptr sideFailure;
    bool sideFinished = false;
    auto runSide = [&] {
        try {
            sideFinished = side();
        } catch (...) {
            sideFailure = std::current_exception();
        }
        if (!sideFinished)
            stop.store(true, std::memory_order_relaxed);
    };
    std::thread helper;
    try {
        helper = std::thread(runSide);
    } catch (const std::system_error&) {
        return main() && side();
    }
    bool mainFinished = false;
    try {
        mainFinished = main();
    } catch (...) {
        stop.store(true, std::memory_order_relaxed);
        helper.join();
        throw;
    }
    if (!mainFinished)
        stop.store(true, std::memory_order_relaxed);
    helper.join();
    if (sideFailure)
        std::rethrow_exception(sideFailure);
    return mainFinished && sideFinished;
}

} // namespace KivoTwoThreads
