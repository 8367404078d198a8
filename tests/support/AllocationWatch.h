// Sees the largest single allocation that a piece of code makes. The source
// file replaces the global operator new, so it goes only into the test
// programs that watch allocations.
#pragma once

#include <cstddef>

namespace testing_support {

// The largest allocation through operator new while it lives; one at a time.
class AllocationWatch {
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    std::size_t Largest() const;
};

}  // namespace testing_support
