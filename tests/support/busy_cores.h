// Busy processes on every core for a scope: what a loaded machine does to a running program (its
// passes slow down, the window's events come in bursts), made on purpose by the tests that must
// hold under it. Each is a shell spinning in a loop; all end with the object, or with the test.
#pragma once

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"

namespace testing_support {

class BusyCores {
public:
    // `perCore` spinning processes for each core the machine has.
    explicit BusyCores(unsigned perCore = 1)
    {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        ChildLaunch spin;
        spin.arguments = {"/bin/sh", "-c", "while :; do :; done"};
        for (unsigned i = 0; i < cores * perCore; ++i) {
            spinners_.push_back(std::make_unique<ChildProcess>(spin));
        }
    }

    // How many are spinning.
    std::size_t Count() const { return spinners_.size(); }

private:
    std::vector<std::unique_ptr<ChildProcess>> spinners_;
};

}  // namespace testing_support
