// Ctrl-C asks the build to stop; the program goes on.
#include "project/Interruption.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(Interruption, CtrlCIsTakenOnceAndReported) {
    project::CatchInterruption();
    EXPECT_FALSE(project::Interrupted());
    std::raise(SIGINT);
    EXPECT_TRUE(project::Interrupted());
    // The next one would end the program, as it does without a build.
    EXPECT_EQ(std::signal(SIGINT, SIG_DFL), SIG_DFL);
}

}  // namespace
