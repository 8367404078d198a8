/*
 * Turns the words of the command line into a run of one subcommand. RunKestrix finds the
 * subcommand in kSubcommands, ParseArguments sorts the rest into operands, flags and values by
 * that entry's option table, and the entry's handler checks them and fills the request for the
 * module that does the work. Link is the exception and gets its arguments unparsed. The parsing
 * helpers return an error text, empty on success, which the handlers turn into a usage error and
 * its exit code.
 */
#include "cli/CommandLine.h"

#include "check/CheckCommand.h"
#include "check/TmdInput.h"
#include "host/DialogBackend.h"
#include "link/LinkCommand.h"
#include "preview/PreviewCommand.h"
#include "tim/TimCommand.h"
#include "vram/VramCommand.h"

#include "host/ChildProcess.h"
#include "host/ExportRun.h"
#include "host/ModelInfo.h"
#include "host/PlugInList.h"
#include "host/ProgramIdentity.h"
#include "host/ProjectExporter.h"
#include "host/Report.h"
#include "project/BuildCommand.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>

#ifndef KESTRIX_VERSION
// Stands in when the build does not define the version.
#define KESTRIX_VERSION "unknown"
#endif

namespace cli {

// The command line hands each subcommand to the host side's work.
using namespace host;

namespace {

// The same constant serves the option tables and the lookups, which find an option by its exact
// text.
constexpr std::string_view kPlugInOption = "--plugin";

// An entry gives the name, the value's placeholder, the help text and whether the option is
// required. The placeholder is more than help: ParseArguments treats an option with an empty one
// as a flag and refuses a value for it. The required mark only changes the usage line, so the
// handlers test for such options themselves. Here -o may in fact be left out when a dialog can be
// shown.
constexpr Option kExportOptions[] = {
    {"-o", "OUT", "the descriptor (.rsd) to write; its companions go beside it", true},
    {"--no-textures", "", "clear Textures: no TIM images read, materials without textures"},
    {"--no-colours", "", "clear Colours: materials without their diffuse colours"},
    {"--flat", "", "clear Smooth Shaded: one face normal per polygon"},
    {"--no-groups", "", "clear Maintain Groups: the .grp file lists no groups"},
    {"--copy-tims", "", "after the export, copy the TIM images it read beside the descriptor"},
    {"--link", "", "after the export, link the set into a TMD model beside the descriptor (OUT.tmd)"},
    {"--quads", "", "after the export, merge pairs of triangles into quadrangles where they are drawn the same"},
    {"--make-tims", "", "make each texture's TIM image beside the descriptor, placed in video memory"},
    {"--bpp", "N", "with --make-tims: 4, 8 or 16 bits per pixel for every made image"},
    {"--display", "WxH", "with --make-tims: the display mode, kept free at the left (default 320x240)"},
    {"--vram-from", "X", "with --make-tims: place images and palettes right of column X"},
    {"--vram-map", "MAP.png", "with --make-tims: draw video memory as the set fills it"},
    {"--textures", "DIR", "with --make-tims or --link: look for textures in DIR too, ignoring case; repeatable"},
    {"--tim", "IMAGE.tim",
     "the TIM image of the next texture, in the order the model first uses them; one per texture"},
    {kPlugInOption, "PATH", "the plug-in to load instead of the one beside the program"},
    {"-v", "", "print what was written: the files, and the meshes, polygons and textures in them"},
    {"--scale", "F", "multiply every position by F, a positive number (default 1)"},
    {"--max-polygons", "N", "simplify the model to at most N triangles, its borders and seams kept"},
    {"--vertex-colours", "", "write the model's vertex colours: its coloured polygons unlit and gouraud-coloured"},
    {"--fit", "SIZE", "scale the model so that the largest side of its bounding box is SIZE (not with --scale)"},
    {"--texture-size", "N", "with --make-tims: scale pictures down so that no side passes N pixels (default 256)"},
    {"--as-is", "", "with --make-tims or --link: the model as read, without the console road's passes"},
};

// The names must stay the same as in the export table, because ParseScale and ParseMaxPolygons
// look them up for both subcommands.
constexpr Option kInfoOptions[] = {
    {"--scale", "F", "multiply every position by F, a positive number (default 1)"},
    {"--max-polygons", "N", "simplify the model to at most N triangles, its borders and seams kept"},
    {"--fit", "SIZE", "scale the model so that the largest side of its bounding box is SIZE (not with --scale)"},
    {"--as-is", "", "the model as read, without the console road's passes"},
};

constexpr Option kPlugInsOptions[] = {
    {kPlugInOption, "PATH", "list this plug-in instead of those beside the program"},
};

// ParseArguments lets any option repeat; --tim is read through Values, which keeps every
// occurrence.
constexpr Option kCheckOptions[] = {
    {"--strict", "", "warnings fail too: exit 1 for a model with warnings only"},
    {"--tim", "IMAGE.tim", "a TIM image of a TMD model, at its place in video memory; one --tim per image"},
};

// An option that only one renderer takes must also be listed in kSmoothOnly or kConsoleOnly below,
// or the other renderer accepts it without a word.
constexpr Option kPreviewOptions[] = {
    {"-o", "VIEW.png", "the PNG image to write", true},
    {"--tim", "IMAGE.tim", "a TIM image of a TMD model, at its place in video memory; one --tim per image"},
    {"--size", "WxH", "its size in pixels, 1 to 8192 each (default 512x512)"},
    {"--yaw", "DEG", "turns the model about its vertical axis (default 0)"},
    {"--pitch", "DEG", "tilts it towards the viewer: positive looks down on it (default 0)"},
    {"--console", "", "draw as the console does: fixed point, an ordering table, its GPU (the default)"},
    {"--smooth", "", "draw with a depth buffer in 24-bit colour instead; --size is for it"},
    {"--display", "WxH", "console: the display area, up to 1024x512 (default 320x240)"},
    {"--zoom", "N", "console: each pixel drawn as N x N in the image, 1 to 8 (default 2)"},
    {"--no-dither", "", "console: draw without the GPU's dithering"},
    {"--projection", "H", "console: the projection distance, 1 to 16383 (default 512)"},
    {"--offset", "X,Y", "console: where the view's centre falls on the display (default its centre)"},
    {"--light", "X,Y,Z", "console: the light's direction: x right, y down, z away (default 1,1,1.5)"},
    {"--light-colour", "R,G,B", "console: the light's colour, 0-255 each (default 166,166,166)"},
    {"--ambient", "R,G,B", "console: the ambient colour on lit faces (default 89,89,89)"},
    {"--packets", "FILE", "console: write the GPU command words it draws, little-endian"},
};

// Used for the help text only. The linker parses its own arguments, so an entry added here is not
// accepted until ParseLinkArguments knows it too.
constexpr Option kLinkOptions[] = {
    {"-o", "OUT.tmd", "the TMD model to write (default a.tmd)"},
    {"-s", "FACTOR", "scale the sets after it by the power of two nearest FACTOR"},
    {"-t", "X Y Z", "move the sets after it by X Y Z, after the scaling"},
    {"-v", "", "print each object's counts, scale exponent and vertex range"},
    {"--info", "", "print each primitive's mode, flag, ilen, olen and kind"},
    {"--keep-uv", "", "keep texture coordinates equal to the image's width or height"},
    {"--quads", "", "merge pairs of triangles into quadrangles, where drawn the same, before linking"},
};

// The handler passes the parsed values and flags on whole, so the ranges given in these texts are
// kept by tim::ParseTimCommand.
constexpr Option kTimOptions[] = {
    {"-o", "OUT.tim", "the TIM image to write", true},
    {"--bpp", "N", "4, 8 (with a palette), 16 or 24 bits per pixel (default 4 for up to 16 colours, else 8)"},
    {"--no-dither", "", "no dithering when colours are reduced"},
    {"--alpha-threshold", "N", "pixels with alpha below N are transparent (default 128)"},
    {"--transparent", "R,G,B", "pixels of this colour are transparent"},
    {"--black", "MODE", "opaque (default: black drawn, as 0x8000) or transparent"},
    {"--semi", "", "set the semi-transparency bit on every texel that is not transparent"},
    {"--at", "X,Y", "the image's top-left unit in video memory (default 320,0)"},
    {"--clut", "X,Y", "the palette's first colour (default below the image; x a multiple of 16)"},
};

constexpr Option kBuildOptions[] = {
    {"-j", "N", "build N models at once (default: as many as the machine has cores)"},
    {"--relayout", "", "place every TIM image afresh instead of where the last build put it"},
    {"--clean", "", "remove what the builds of the project made, and nothing else"},
    {"--init", "", "write a commented starter project file listing the models in the folder"},
};

constexpr Option kVramOptions[] = {
    {"-o", "MAP.png", "the PNG image to write", true},
    {"--display", "WxH", "the display mode, kept at the left over the whole height (default 320x240)"},
};

// Declared ahead so that the table can point to them, while the handlers below can use what is
// built on the table. Link takes the raw arguments where the others take parsed ones.
int RunExportSubcommand(const ParsedArguments& arguments);
int RunLinkSubcommand(std::span<const std::string_view> arguments);
int RunInfoSubcommand(const ParsedArguments& arguments);
int RunPlugInsSubcommand(const ParsedArguments& arguments);
int RunCheckSubcommand(const ParsedArguments& arguments);
int RunPreviewSubcommand(const ParsedArguments& arguments);
int RunTimSubcommand(const ParsedArguments& arguments);
int RunVramSubcommand(const ParsedArguments& arguments);
int RunBuildSubcommand(const ParsedArguments& arguments);

// The number after the operand text is how many operands ParseArguments demands. The trailing true
// lets more follow: vram takes one or more, and build, with 0, has an optional project file. Link
// fills the second handler and leaves the first null, so RunKestrix must test for the second one
// first.
constexpr Subcommand kSubcommands[] = {
    {"export", "MODEL", 1, "Export a model as an RSD file set through the plug-in", kExportOptions,
     RunExportSubcommand},
    {"info", "MODEL", 1,
     "Show what the plug-in will see of a model, and its TIM images; or a TMD model's objects and primitives",
     kInfoOptions, RunInfoSubcommand},
    {"plugins", "", 0, "List the plug-ins found, with their kind and menu title", kPlugInsOptions,
     RunPlugInsSubcommand},
    {"check", "SET.rsd|MODEL.tmd", 1,
     "Check an RSD set or a TMD model and its TIM images for what the console's tool chain rejects (errors) or "
     "may take otherwise than meant (warnings)",
     kCheckOptions, RunCheckSubcommand},
    {"preview", "SET.rsd|MODEL.tmd", 1,
     "Render an RSD set or a TMD model as the console would draw it, into a PNG image", kPreviewOptions,
     RunPreviewSubcommand},
    {"link", "SET.rsd [SET2.rsd ...]", 0, "Link RSD sets into a TMD model, one object per set", kLinkOptions, nullptr,
     RunLinkSubcommand},
    {"tim", "IMAGE", 1, "Convert a picture (PNG, BMP, TGA, JPEG) into a TIM image placed in video memory", kTimOptions,
     RunTimSubcommand},
    {"vram", "TIM...", 1, "Draw where TIM images stand in video memory, into a PNG image; exit 1 when any overlap",
     kVramOptions, RunVramSubcommand, nullptr, true},
    {"build", "[PROJECT.toml]", 0,
     "Build every model of a project file (default kestrix.toml) into one video memory, remaking only what changed",
     kBuildOptions, RunBuildSubcommand, nullptr, true},
};

// Names must match in full; a shortened option is not found and gives null.
const Option* FindOption(const Subcommand& subcommand, std::string_view name) {
    for (const Option& option : subcommand.options) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// Built by appending: GCC 12 at -O3 warns falsely on "literal" + string.
std::string UsageLine(const Subcommand& subcommand) {
    std::string line = "kestrix ";
    line.append(subcommand.name);
    if (!subcommand.operands.empty()) line.append(" ").append(subcommand.operands);
    for (const Option& option : subcommand.options) {
        // A required option stands bare and the others in brackets, as in "-o MAP.png [--display
        // WxH]".
        line.append(option.required ? " " : " [").append(option.name);
        if (!option.value.empty()) line.append(" ").append(option.value);
        if (!option.required) line.append("]");
    }
    return line;
}

void PrintSubcommandHelp(const Subcommand& subcommand) {
    // The string_view texts are copied into strings because printf needs a terminating zero.
    std::printf("Usage: %s\n\n%s.\n", UsageLine(subcommand).c_str(), std::string(subcommand.summary).c_str());
    if (subcommand.options.empty()) return;
    std::printf("\nOptions:\n");
    for (const Option& option : subcommand.options) {
        std::string left = std::string(option.name);
        if (!option.value.empty()) left.append(" ").append(option.value);
        // The width of 16 is a minimum: a longer name and value are not cut but push the help text
        // to the right.
        std::printf("  %-16s %s\n", left.c_str(), std::string(option.help).c_str());
    }
}

void PrintHelp() {
    std::printf("Usage: kestrix SUBCOMMAND ...\n\nExports 3D models as PlayStation RSD model file sets.\n\n");
    // Follows the table, so a new subcommand shows up here by itself.
    for (const Subcommand& subcommand : kSubcommands) {
        std::printf("  %-8s %s\n", std::string(subcommand.name).c_str(), std::string(subcommand.summary).c_str());
    }
    std::printf("\n'kestrix SUBCOMMAND --help' shows a subcommand's options.\n");
    std::printf(
        "Exit codes: 0 done, 1 the export failed or wrote nothing, 2 usage error or unreadable model\n"
        "(check: 0 no errors, 1 warnings with --strict, 2 errors; build: 1 a model failed, 2 a project file\n"
        "with errors).\n");
}

// A usage error points to the help that shows the right usage: the
// subcommand's, once the subcommand is known.
int UsageError(const std::string& message, std::string_view subcommand = {}) {
    // For the subcommand "check" the hint reads (see 'kestrix check --help'); without one it is
    // (see 'kestrix --help').
    std::string help = "kestrix ";
    if (!subcommand.empty()) help.append(subcommand).append(" ");
    ReportError(message + " (see '" + help + "--help')");
    return kExitUsage;
}

int RunExportSubcommand(const ParsedArguments& arguments) {
    ExportRequest request;
    // Without -o the user works the export dialog: on Windows the system's
    // own, elsewhere on the terminal, when there is one.
    request.interactive = arguments.Value("-o") == nullptr && HasInteractiveDialogs();
    // The interactive flag must be set before this call, which uses it to decide whether a missing
    // -o is an error.
    const std::string error = MakeExportRequest(arguments, request);
    if (!error.empty()) return UsageError(error, "export");
    return RunExportRequest(request);
}

// A finite number above 0, the whole argument.
std::optional<double> ParsePositive(const std::string& value) {
    // An empty text needs its own test, since strtod then stops at the terminating zero just as
    // after a full number. "2x" is refused because the x is left over, and "inf" and "nan", which
    // strtod reads, are refused as not finite.
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0' || !std::isfinite(number) || !(number > 0.0)) return std::nullopt;
    return number;
}

// --scale F and --fit SIZE, each a positive number; one or the other.
std::string ParseScale(const ParsedArguments& arguments, const char* subcommand, prepare::Settings& settings) {
    // Leaves settings alone for an option that was not given, so the defaults stand. Both options
    // are looked up before either is parsed, so giving the two together is reported even when one
    // of them is malformed.
    const std::string* value = arguments.Value("--scale");
    const std::string* fit = arguments.Value("--fit");
    if (value != nullptr && fit != nullptr) {
        return std::string(subcommand) + ": --fit and --scale exclude each other: give one";
    }
    if (fit != nullptr) {
        const std::optional<double> size = ParsePositive(*fit);
        if (!size) return std::string(subcommand) + ": --fit takes a positive number, not " + *fit;
        settings.fit = *size;
    }
    // With --fit given, --scale is known to be absent, so a successful --fit also returns here.
    if (value == nullptr) return {};
    const std::optional<double> scale = ParsePositive(*value);
    if (!scale) return std::string(subcommand) + ": --scale takes a positive number, not " + *value;
    settings.scale = *scale;
    return {};
}

// --max-polygons N: a whole number from 1 to kMaxPolygonBudget, the whole
// argument.
constexpr unsigned long kMaxPolygonBudget = 1ul << 30;
std::string ParseMaxPolygons(const ParsedArguments& arguments, const char* subcommand, prepare::Settings& settings) {
    const std::string* value = arguments.Value("--max-polygons");
    if (value == nullptr) return {};
    unsigned long budget = 0;
    // from_chars accepts neither a sign nor leading blanks for an unsigned number, and it reports
    // overflow as an error instead of wrapping.
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), budget);
    // The end test demands the whole argument: "500k" stops at the k and is refused. The largest
    // value let through is 1 << 30, which is 1073741824.
    if (value->empty() || error != std::errc() || end != value->data() + value->size() || budget == 0 ||
        budget > kMaxPolygonBudget) {
        return std::string(subcommand) + ": --max-polygons takes a whole number from 1 to " +
               std::to_string(kMaxPolygonBudget) + ", not " + *value;
    }
    settings.maxPolygons = budget;
    return {};
}

int RunInfoSubcommand(const ParsedArguments& arguments) {
    prepare::Settings settings;
    // An empty text means success, here and in the other parsing helpers.
    if (const std::string error = ParseScale(arguments, "info", settings); !error.empty()) {
        return UsageError(error, "info");
    }
    if (const std::string error = ParseMaxPolygons(arguments, "info", settings); !error.empty()) {
        return UsageError(error, "info");
    }
    // Info shows the model as the console road leaves it, unless --as-is.
    settings.road = arguments.Has("--as-is") ? prepare::Road::AsRead : prepare::Road::Console;
    // The table asks for one operand and help is dealt with before the handler runs, so
    // operands[0] exists.
    return RunModelInfo(arguments.operands[0], settings);
}

int RunPlugInsSubcommand(const ParsedArguments& arguments) {
    const std::string* plugIn = arguments.Value(kPlugInOption);
    // An empty path stands for no --plugin option, which lists the plug-ins beside the program.
    return RunPlugInList(plugIn == nullptr ? std::string() : *plugIn);
}

int RunCheckSubcommand(const ParsedArguments& arguments) {
    check::CheckOptions options;
    options.modelPath = arguments.operands[0];
    options.strict = arguments.Has("--strict");
    options.timPaths = arguments.Values("--tim");
    // The file's ending decides which kind of model it is, before anything is opened.
    if (!options.timPaths.empty() && !check::IsTmdPath(options.modelPath)) {
        return UsageError("check: --tim is for a TMD model; an RSD set names its own TIM images", "check");
    }
    return check::RunCheck(options);
}

// The options that only one of preview's renderers takes.
constexpr std::string_view kSmoothOnly[] = {"--size"};
// The list mixes flags and options with values, so RunPreviewSubcommand has to look for a name in
// both places.
constexpr std::string_view kConsoleOnly[] = {"--display", "--zoom",    "--no-dither", "--projection",  "--offset",
                                             "--light",   "--ambient", "--packets",   "--light-colour"};

// Must run after --yaw and --pitch have been parsed into options.view, because the angles are
// copied from there at the end. An option that was not given leaves the view's default in place,
// and the first bad value ends the parsing with its message.
std::string ParseConsoleView(const ParsedArguments& arguments, preview::PreviewOptions& options) {
    preview::ConsoleView& view = options.console;
    // Gives the messages one form: the option, what it takes, then the text that was given.
    const auto bad = [](std::string_view option, std::string_view what, const std::string& value) {
        return std::string("preview: ").append(option).append(" takes ").append(what).append(", not ").append(value);
    };
    if (const std::string* value = arguments.Value("--display");
        value && !preview::ParseDisplaySize(*value, view.width, view.height)) {
        return bad("--display", "WxH, 1 to 1024 by 1 to 512", *value);
    }
    if (const std::string* value = arguments.Value("--zoom"); value && !preview::ParseZoom(*value, view.zoom)) {
        return bad("--zoom", "a whole number from 1 to 8", *value);
    }
    if (const std::string* value = arguments.Value("--projection");
        value && !preview::ParseProjection(*value, view.projection)) {
        return bad("--projection", "a whole number from 1 to 16383", *value);
    }
    if (const std::string* value = arguments.Value("--offset");
        value && !preview::ParseScreenOffset(*value, view.offsetX, view.offsetY)) {
        return bad("--offset", "X,Y, 0 to 1023 and 0 to 511", *value);
    }
    if (const std::string* value = arguments.Value("--light");
        value && !preview::ParseDirection(*value, view.lightDirection)) {
        return bad("--light", "a direction X,Y,Z", *value);
    }
    // The pair holds a pointer to the field, so both colours go through the same parser and the
    // same message.
    for (const auto& [option, colour] :
         {std::pair{"--light-colour", &view.lightColour}, std::pair{"--ambient", &view.ambient}}) {
        const std::string* value = arguments.Value(option);
        if (value && !preview::ParseColour(*value, *colour)) return bad(option, "R,G,B, 0 to 255 each", *value);
    }
    // A flag can only turn dithering off; without it the view keeps its default.
    if (arguments.Has("--no-dither")) view.dither = preview::ConsoleDither::Off;
    if (const std::string* value = arguments.Value("--packets")) {
        // An empty name can arrive as "--packets=", which the parser accepts as a value.
        if (value->empty()) return "preview: --packets takes a file name";
        options.packetsPath = *value;
    }
    // The console view has angles of its own, which must agree with those parsed for the general
    // view.
    view.yawDegrees = options.view.yawDegrees;
    view.pitchDegrees = options.view.pitchDegrees;
    return {};
}

int RunPreviewSubcommand(const ParsedArguments& arguments) {
    preview::PreviewOptions options;
    preview::PreviewView& view = options.view;
    const std::string* output = arguments.Value("-o");
    // The parser does not enforce required options, so a missing or empty -o is caught here.
    if (output == nullptr || output->empty()) return UsageError("preview: -o VIEW.png is needed", "preview");
    // Tested before the renderer is chosen, since the choice looks at --smooth alone and would
    // ignore --console.
    if (arguments.Has("--console") && arguments.Has("--smooth")) {
        return UsageError("preview: --console and --smooth cannot both be given", "preview");
    }
    const bool smooth = arguments.Has("--smooth");
    // The console renderer is the default, so --console only states it openly.
    options.renderer = smooth ? preview::PreviewRenderer::Smooth : preview::PreviewRenderer::Console;
    // Walks the list that belongs to the other renderer: with --smooth the console's options are
    // refused, without it --size is.
    for (const std::string_view option :
         smooth ? std::span<const std::string_view>(kConsoleOnly) : std::span<const std::string_view>(kSmoothOnly)) {
        // ParseArguments files a flag under flags and an option with a value under values, so a
        // name counts as given when either holds it.
        if (!arguments.Has(option) && arguments.Value(option) == nullptr) continue;
        return UsageError(
            smooth ? std::string("preview: ").append(option).append(" is for the console preview, not --smooth")
                   : std::string("preview: ")
                         .append(option)
                         .append(" is for --smooth; the console's picture is --display times --zoom"),
            "preview");
    }
    if (const std::string* size = arguments.Value("--size");
        size && !preview::ParsePreviewSize(*size, view.width, view.height)) {
        return UsageError("preview: --size takes WxH, 1 to 8192 pixels each, not " + *size, "preview");
    }
    // The pointer in the pair lets one loop fill both angles, which keep their defaults when not
    // given.
    for (const auto& [option, degrees] :
         {std::pair{"--yaw", &view.yawDegrees}, std::pair{"--pitch", &view.pitchDegrees}}) {
        const std::string* value = arguments.Value(option);
        if (value != nullptr && !preview::ParseDegrees(*value, *degrees)) {
            return UsageError(std::string("preview: ") + option + " takes an angle in degrees, not " + *value,
                              "preview");
        }
    }
    // The console options are parsed only for that renderer; with --smooth the loop above has
    // already refused them.
    if (!smooth) {
        if (const std::string error = ParseConsoleView(arguments, options); !error.empty()) {
            return UsageError(error, "preview");
        }
    }
    options.modelPath = arguments.operands[0];
    options.outputPath = *output;
    options.timPaths = arguments.Values("--tim");
    // Goes by the ending .tmd in the name, as check does, so a TMD model under another name cannot
    // be given images.
    if (!options.timPaths.empty() && !check::IsTmdPath(options.modelPath)) {
        return UsageError("preview: --tim is for a TMD model; an RSD set names its own TIM images", "preview");
    }
    return preview::RunPreview(options);
}

// NAME.arg files and the order of -s and -t matter, so link parses its own
// command line.
int RunLinkSubcommand(std::span<const std::string_view> arguments) {
    linker::LinkOptions options;
    bool help = false;
    const std::string error = linker::ParseLinkArguments(arguments, options, help);
    // Help is looked at before the error, so asking for it wins over a mistake in the same command
    // line.
    if (help) {
        // The lookup cannot give null here, because the table holds "link".
        PrintSubcommandHelp(*FindSubcommand("link"));
        return kExitDone;
    }
    if (!error.empty()) return UsageError(error);
    return linker::RunLink(options);
}

int RunTimSubcommand(const ParsedArguments& arguments) {
    tim::TimCommand command;
    // The option rules are left to the tim module; this handler only supplies the one operand and
    // the parsed options.
    const std::string error = tim::ParseTimCommand(arguments.operands[0], arguments.values, arguments.flags, command);
    if (!error.empty()) return UsageError(error, "tim");
    return tim::RunTimCommand(command);
}

int RunVramSubcommand(const ParsedArguments& arguments) {
    const std::string* output = arguments.Value("-o");
    if (output == nullptr || output->empty()) return UsageError("vram: -o MAP.png is needed", "vram");
    // Keeps its default area when --display is not given.
    vram::DisplayArea display;
    if (const std::string* mode = arguments.Value("--display")) {
        const std::optional<vram::DisplayArea> parsed = vram::ParseDisplayArea(*mode);
        if (!parsed) return UsageError("vram: --display takes WxH, at most 1024x512, not " + *mode, "vram");
        display = *parsed;
    }
    // Passes the operands on as a list: the table demands at least one image and allows more.
    return vram::RunVramCommand(arguments.operands, *output, display);
}

// Each model is exported by the program itself, in a child process.
int RunBuildSubcommand(const ParsedArguments& arguments) {
    project::BuildCommand command;
    const std::string error =
        project::ParseBuildCommand(arguments.operands, arguments.values, arguments.flags, command);
    if (!error.empty()) return UsageError(error, "build");
    // The exporter starts this file again for the models, so the path must lead to the running
    // program.
    const std::filesystem::path program = ProgramFile();
    // Only building exports models. The other actions go on without a known program path and
    // without the version stamp.
    if (command.action == project::BuildAction::Build) {
        if (program.empty()) {
            // Not a usage error: the arguments are right, so the exit code is the one for a
            // failure.
            ReportError("build: cannot tell the program's own file, which exports each model");
            return kExitFailed;
        }
        command.programVersion = IdentifyProgram(KESTRIX_VERSION);
    }
    ProjectExporter exporter(program);
    return project::RunBuildCommand(command, exporter);
}

}  // namespace

// Fills the request in two ways. Without -o, which is allowed only when a dialog can be shown, it
// takes a few settings and refuses the options that need a path. With -o it takes them all and
// checks which ones go together. The order of the tests decides which message the user sees when
// several apply.
static std::string ParseExportOptions(const ParsedArguments& arguments, ExportRequest& request) {
    request.modelPath = arguments.operands.at(0);
    if (const std::string* plugIn = arguments.Value(kPlugInOption)) request.plugInPath = *plugIn;
    const std::string* output = arguments.Value("-o");
    // Where no dialog can be shown, nothing else could supply the output path.
    if (output == nullptr && !request.interactive) return "export: -o OUT is needed: the descriptor (.rsd) to write";
    request.verbose = arguments.Has("-v");
    // Set before the split below, so it holds for an export through the dialog as well.
    if (arguments.Has("--vertex-colours")) request.vertexColours = models::VertexColours::Kept;
    if (output == nullptr) {
        // The dialog sets the options; copying the TIM images needs the path before the export.
        for (const char* flag : {"--no-textures", "--no-colours", "--flat", "--no-groups", "--copy-tims", "--link",
                                 "--quads", "--make-tims"}) {
            if (arguments.Has(flag)) return std::string("export: ") + flag + " needs -o OUT";
        }
        for (const char* option : {"--textures", "--tim"}) {
            if (arguments.Value(option) != nullptr) return std::string("export: ") + option + " needs -o OUT";
        }
        return {};
    }
    if (output->empty()) return "export: -o needs a file name";
    request.outputPath = *output;
    // The switches only clear bits, so the request has to arrive with its default options already
    // set.
    if (arguments.Has("--no-textures")) request.options &= ~OPT_TEXTURES;
    if (arguments.Has("--no-colours")) request.options &= ~OPT_COLOURS;
    if (arguments.Has("--flat")) request.options &= ~OPT_SMOOTH_SHADED;
    if (arguments.Has("--no-groups")) request.options &= ~OPT_MAINTAIN_GROUPS;
    request.copyTims = arguments.Has("--copy-tims");
    request.link = arguments.Has("--link");
    request.quadrangles = arguments.Has("--quads");
    request.makeTims = arguments.Has("--make-tims");
    // These are refused rather than ignored when no images are made. --textures is not in the list
    // because --link can use it too, and it has its own test below.
    for (const char* option : {"--bpp", "--display", "--vram-from", "--vram-map", "--texture-size"}) {
        if (!request.makeTims && arguments.Value(option) != nullptr) {
            return std::string("export: ") + option + " needs --make-tims";
        }
    }
    // Has to follow the switches above, since it reads the options after --no-textures has cleared
    // its bit.
    if (request.makeTims && (request.options & OPT_TEXTURES) == 0) {
        return "export: --make-tims needs textures: leave out --no-textures";
    }
    if (const std::string* map = arguments.Value("--vram-map")) request.vramMapPath = *map;
    request.textureFolders = arguments.Values("--textures");
    // The folders are searched only when images are made or the set is linked, so either option
    // will do.
    if (!request.textureFolders.empty() && !request.makeTims && !request.link) {
        return "export: --textures needs --make-tims or --link";
    }
    request.tims = arguments.Values("--tim");
    // Images given by hand exclude the ways of finding or making them. They also need textures
    // kept, because each one belongs to a texture that the model uses.
    if (!request.tims.empty()) {
        if (request.makeTims) return "export: --tim gives the TIM images that --make-tims would make: give one of them";
        if ((request.options & OPT_TEXTURES) == 0) return "export: --tim needs textures: leave out --no-textures";
        if (!request.textureFolders.empty())
            return "export: --tim gives every texture's TIM image: leave out --textures";
    }
    // Reached only with -o given, so for a dialog export the set options keep their defaults.
    return tim::ParseTimSetOptions(arguments.values, request.timSet);
}

// The console road: taken with --make-tims or --link, and with the TIM
// images of --tim (as kestrix build exports), unless --as-is;
// --texture-size sets how far pictures are fitted.
static std::string ParseRoadOptions(const ParsedArguments& arguments, ExportRequest& request) {
    // Reads makeTims, link and tims from the request, so ParseExportOptions must have filled them
    // first. For an export through the dialog those options are refused earlier, so the road there
    // depends on the request's defaults.
    const bool asIs = arguments.Has("--as-is");
    const bool road = request.makeTims || request.link || !request.tims.empty();
    if (asIs && !road) {
        return "export: --as-is needs --make-tims or --link: without them the export takes the model as read";
    }
    // Grouped as (road && !asIs): the console road needs a reason to be taken and no --as-is
    // against it. With --link alone it is Console, with --link --as-is it is AsRead.
    request.prepare.road = road && !asIs ? prepare::Road::Console : prepare::Road::AsRead;
    const std::string* size = arguments.Value("--texture-size");
    if (size == nullptr) return {};
    // A size would have no effect beside --as-is, so giving both is an error instead of a silent
    // loss.
    if (asIs) return "export: --texture-size fits the pictures, which --as-is leaves as they are: give one";
    char* end = nullptr;
    // strtol holds a number too large for a long at the type's limit, so the range test below
    // refuses it too. The end test refuses trailing text such as "64px".
    const long pixels = std::strtol(size->c_str(), &end, 10);
    if (size->empty() || *end != '\0' || pixels < 1 || pixels > images::kTexturePageSide) {
        return "export: --texture-size takes a number of pixels from 1 to 256, not " + *size;
    }
    request.prepare.textureSize = static_cast<int>(pixels);
    return {};
}

// The first helper to fail supplies the message. ParseExportOptions must come before
// ParseRoadOptions, which reads what it stored; the other two use only the arguments. On an error
// the request may already be partly filled and should not be run.
std::string MakeExportRequest(const ParsedArguments& arguments, ExportRequest& request) {
    if (std::string error = ParseExportOptions(arguments, request); !error.empty()) return error;
    if (std::string error = ParseMaxPolygons(arguments, "export", request.prepare); !error.empty()) return error;
    if (std::string error = ParseRoadOptions(arguments, request); !error.empty()) return error;
    return ParseScale(arguments, "export", request.prepare);
}

// Gives the last value when an option was repeated, because ParseArguments overwrites the earlier
// one. Null means not given, which differs from an empty value. The pointer leads into the map and
// lives only as long as these arguments do.
const std::string* ParsedArguments::Value(std::string_view option) const {
    const auto found = values.find(std::string(option));
    return found == values.end() ? nullptr : &found->second;
}

// Returns the values in the order given, which matters for export's --tim, where the images are
// matched to textures by order. An option that was not given yields an empty list, not an error.
std::vector<std::string> ParsedArguments::Values(std::string_view option) const {
    const auto found = everyValue.find(std::string(option));
    return found == everyValue.end() ? std::vector<std::string>{} : found->second;
}

// Matches the exact name and returns null for an unknown one, which the caller must test. The
// pointer leads into the constant table and stays valid for the whole run.
const Subcommand* FindSubcommand(std::string_view name) {
    for (const Subcommand& subcommand : kSubcommands) {
        if (subcommand.name == name) return &subcommand;
    }
    return nullptr;
}

// Options and operands may be mixed in any order. The first error ends the parsing and is returned
// with whatever was collected up to then, so the caller has to look at the error before the
// arguments.
ParseResult ParseArguments(const Subcommand& subcommand, std::span<const std::string_view> arguments) {
    ParseResult result;
    ParsedArguments& parsed = result.arguments;
    const std::string prefix = std::string(subcommand.name) + ": ";
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A lone "-" is shorter than two characters and so counts as an operand.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            parsed.operands.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            // After "--" the rest are operands even when they start with a dash, so a file named
            // "-x.rsd" can be given.
            optionsEnded = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            // Parsing goes on, so a wrong option beside --help is still reported as an error.
            parsed.help = true;
            continue;
        }
        // Split "--name=value" and "-oVALUE".
        std::string_view name = argument;
        std::string_view attached;
        bool hasAttached = false;
        if (argument.starts_with("--")) {
            // Splits at the first equals sign, so "--vram-map=a=b.png" has the value "a=b.png".
            // With "--bpp=" the value is attached but empty, which differs from having none.
            if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
                name = argument.substr(0, equals);
                attached = argument.substr(equals + 1);
                hasAttached = true;
            }
        } else if (argument.size() > 2) {
            // A short option is one letter, with the rest of the word as its value: "-oOUT.rsd" is
            // -o with OUT.rsd. Short flags therefore cannot be joined in one word.
            name = argument.substr(0, 2);
            attached = argument.substr(2);
            hasAttached = true;
        }
        const Option* option = FindOption(subcommand, name);
        if (option == nullptr) {
            result.error = prefix + "unknown option " + std::string(argument);
            return result;
        }
        if (option->value.empty()) {
            // A flag with something attached, such as "--strict=1", is refused instead of losing
            // the text.
            if (hasAttached) {
                result.error = prefix + std::string(name) + " takes no value";
                return result;
            }
            parsed.flags.emplace(name);
            continue;
        }
        if (!hasAttached) {
            if (i + 1 == arguments.size()) {
                result.error = prefix + std::string(name) + " needs a value: " + std::string(option->value);
                return result;
            }
            // Takes the next word as it stands, dash or not, so "--yaw -30" works. Moving i
            // forward keeps that word from being read again as an option.
            attached = arguments[++i];
        }
        // Stored twice: values keeps the last one for Value, and everyValue keeps them all for
        // Values.
        parsed.values[std::string(name)] = std::string(attached);
        parsed.everyValue[std::string(name)].emplace_back(attached);
    }
    // Asking for help lifts the demand for operands, so "kestrix check --help" works without a
    // model.
    if (!parsed.help && parsed.operands.size() != subcommand.operandCount) {
        if (parsed.operands.size() < subcommand.operandCount) {
            result.error = prefix + std::string(subcommand.operands) + " is needed";
        } else if (!subcommand.moreOperands) {
            // Names the first operand beyond the count: with one expected and three given, it is
            // the second.
            result.error = prefix + "unexpected argument " + parsed.operands[subcommand.operandCount];
        }
    }
    return result;
}

int RunKestrix(std::span<const std::string_view> arguments) {
    if (arguments.empty()) return UsageError("a subcommand is needed");
    const std::string_view first = arguments[0];
    // These words are recognised only in first place. A --help after a subcommand's name is left
    // to that subcommand.
    if (first == "--help" || first == "-h" || first == "help") {
        PrintHelp();
        return kExitDone;
    }
    if (first == "--version") {
        std::printf("kestrix %s\n", KESTRIX_VERSION);
        return kExitDone;
    }
    const Subcommand* subcommand = FindSubcommand(first);
    if (subcommand == nullptr) return UsageError("unknown subcommand " + std::string(first));
    // Has to come before the general parsing: link's entry has no handler for parsed arguments,
    // and ParseArguments would lose the order its options depend on.
    if (subcommand->runInOrder != nullptr) return subcommand->runInOrder(arguments.subspan(1));
    const ParseResult parsed = ParseArguments(*subcommand, arguments.subspan(1));
    // Errors come before help, so the handler below sees only arguments that parsed cleanly.
    if (!parsed.error.empty()) return UsageError(parsed.error, subcommand->name);
    if (parsed.arguments.help) {
        PrintSubcommandHelp(*subcommand);
        return kExitDone;
    }
    return subcommand->run(parsed.arguments);
}

}  // namespace cli
