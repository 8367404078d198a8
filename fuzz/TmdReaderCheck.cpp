#include "fuzz/FuzzChecks.h"

#include "consoleformats/Tmd.h"

std::string CheckTmdReader(FuzzInput input) {
    using namespace consoleformats;
    TmdModel model;
    std::string error;
    if (!ReadTmd(input, model, error)) return error.empty() ? "a refusal without a message" : std::string();
    // What the reader accepts, laid out again as the linker lays it out,
    // reads back as the same model.
    const std::vector<std::uint8_t> written = WriteTmd(model);
    TmdModel again;
    if (!ReadTmd(written, again, error)) return "the written model is refused: " + error;
    if (!(again == model)) return "the written model reads back otherwise";
    return {};
}
