// A module for the test of exceptions between modules: like the plug-in and
// the platform libraries, it carries its own copy of the C++ run-time
// library and of the unwinder.
#include <stdexcept>

#define THROWING_MODULE_API extern "C" __attribute__((visibility("default")))

namespace {

// Counts its own end, so that the test sees this module's frame unwound.
struct EndCounter {
    int* ends;
    ~EndCounter() { ++*ends; }
};

}  // namespace

THROWING_MODULE_API void ThrowFromModule(const char* what) {
    throw std::runtime_error(what);
}

// Calls back into the program; what the callback throws passes through this
// module's frame on its way back.
THROWING_MODULE_API void CallThroughModule(void (*callback)(), int* ends) {
    const EndCounter counter{ends};
    callback();
}
