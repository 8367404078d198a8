// The command line: a table of subcommands, each with the operands and the
// options it takes, and a parser that checks a command line against one.
#pragma once

#include "host/ExitCodes.h"

#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

using host::kExitDone;
using host::kExitFailed;
using host::kExitUsage;

struct Option {
    std::string_view name;   // "--flat", "-o"
    std::string_view value;  // the value's placeholder ("OUT"), empty for a flag
    std::string_view help;
    bool required = false;
};

struct ParsedArguments {
    std::vector<std::string> operands;
    std::set<std::string> flags;
    std::map<std::string, std::string> values;                   // the last one given wins
    std::map<std::string, std::vector<std::string>> everyValue;  // each one given, in order
    bool help = false;

    bool Has(std::string_view flag) const { return flags.contains(std::string(flag)); }
    const std::string* Value(std::string_view option) const;
    std::vector<std::string> Values(std::string_view option) const;
};

struct Subcommand {
    std::string_view name;
    std::string_view operands;  // "MODEL", or empty
    std::size_t operandCount;
    std::string_view summary;
    std::span<const Option> options;
    // Runs the subcommand on arguments that fit it; gives the exit code.
    int (*run)(const ParsedArguments& arguments);
    // Or, for a command line whose meaning depends on the order of its
    // arguments, runs it on them as given.
    int (*runInOrder)(std::span<const std::string_view> arguments) = nullptr;
    bool moreOperands = false;  // operandCount is the least: "TIM..."
};

const Subcommand* FindSubcommand(std::string_view name);

struct ParseResult {
    ParsedArguments arguments;
    std::string error;  // empty when the arguments fit the subcommand's table entry
};

// Parses the arguments after the subcommand's name. Options may stand before,
// between or after the operands; "--name=value" and "-oVALUE" are accepted
// too, and "--" ends the options. "--help" is accepted by every subcommand.
ParseResult ParseArguments(const Subcommand& subcommand, std::span<const std::string_view> arguments);

}  // namespace cli
namespace host {
struct ExportRequest;
}  // namespace host
namespace cli {

// The export that the arguments of `kestrix export` ask for; gives a usage
// error, or empty.
std::string MakeExportRequest(const ParsedArguments& arguments, host::ExportRequest& request);

// The whole program: dispatches argv[1] through the table; gives the exit code.
int RunKestrix(std::span<const std::string_view> arguments);

}  // namespace cli
