#include "project/Interruption.h"

#include <csignal>

namespace project {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int signal) {
    g_interrupted = 1;
    std::signal(signal, SIG_DFL);  // the next Ctrl-C ends the program
}

}  // namespace

void CatchInterruption() {
    g_interrupted = 0;
    std::signal(SIGINT, OnInterrupt);
}

bool Interrupted() {
    return g_interrupted != 0;
}

}  // namespace project
