// Exceptions between modules that each carry their own copy of the C++
// run-time library and of the unwinder: one thrown in a module is caught in
// the program by its type, and one thrown in the program passes through a
// module's frames, ending them, back to the program.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

void* ThrowingModule() {
    static void* const module = dlopen(KESTRIX_THROWING_MODULE, RTLD_NOW | RTLD_LOCAL);
    return module;
}

template <typename Function>
Function Find(const char* name) {
    void* module = ThrowingModule();
    return module != nullptr ? reinterpret_cast<Function>(dlsym(module, name)) : nullptr;
}

TEST(ModuleExceptions, ThrownInAModuleAreCaughtByTypeInTheProgram) {
    const auto throwFromModule = Find<void (*)(const char*)>("ThrowFromModule");
    ASSERT_NE(throwFromModule, nullptr) << dlerror();
    try {
        throwFromModule("thrown in the module");
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::logic_error&) {
        ADD_FAILURE() << "caught as another type";
    } catch (const std::exception& caught) {
        EXPECT_NE(dynamic_cast<const std::runtime_error*>(&caught), nullptr);
        EXPECT_STREQ(caught.what(), "thrown in the module");
    }
}

TEST(ModuleExceptions, PassThroughAModuleBackToTheProgram) {
    const auto callThroughModule = Find<void (*)(void (*)(), int*)>("CallThroughModule");
    ASSERT_NE(callThroughModule, nullptr) << dlerror();
    int ends = 0;
    EXPECT_THROW(callThroughModule([] { throw std::bad_alloc(); }, &ends), std::bad_alloc);
    EXPECT_EQ(ends, 1);
}

}  // namespace
