#pragma once
// Runs the parts of one piece of work side by side: part 0 on the calling thread, each other part
// on a thread of its own, and returns once every part has ended. `part(k, stopped)` does part k;
// `stopped` turns true once some part has thrown, so that a long part can end early (by returning
// or throwing). What the parts threw is thrown again here, the lowest part's first, after they
// have all ended: nothing of the work goes on past the call. A thread that cannot be started
// leaves its part to the calling thread, after part 0.
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace KivoSideBySide {

template <typename Part> void run(int parts, const Part& part)
{
    if (parts <= 0)
        return;
    std::vector<std::exception_ptr> failures(static_cast<size_t>(parts));
    std::atomic<bool> stopped{false};
    const auto guarded = [&](int k) {
        try {
            part(k, static_cast<const std::atomic<bool>&>(stopped));
        } catch (...) {
            failures[static_cast<size_t>(k)] = std::current_exception();
            stopped.store(true);
        }
    };
    std::vector<std::thread> helpers;
    std::vector<int> left;
    for (int k = 1; k < parts; ++k) {
        try {
            helpers.emplace_back(guarded, k);
        } catch (const std::system_error&) {
            left.push_back(k);
        }
    }
    guarded(0);
    for (const int k : left)
        guarded(k);
    for (std::thread& helper : helpers)
        helper.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace KivoSideBySide
