/*
 * Words the outcome of a build as text and prints none of it. FormatPartReport makes the line for
 * one part as it finishes; FormatBuildSummary goes through the finished BuildResult once, sorts
 * its parts by outcome, and makes the closing lines. Both take their times from FormatDuration,
 * and the summary builds its lists with Counted and Listed.
 */
#include "project/BuildReport.h"

#include "base/Text.h"

#include <charconv>

namespace project {
namespace {

std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
    return base::Plural(static_cast<std::int64_t>(count), one, many);
}

// "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
    // The last item is joined by " and ", those before it by ", ". Two items give "a and b", one
    // stands alone, and none gives an empty string, so callers check for an empty list first.
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

}  // namespace

std::string FormatDuration(double seconds) {
    char text[32];
    if (seconds < 1.0) {
        const auto [end, code] =
            std::to_chars(text, text + sizeof text, static_cast<long long>(seconds * 1000.0 + 0.5));
        return code == std::errc() ? std::string(text, end) + " ms" : "?";
    }
    const auto [end, code] = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 1);
    return code == std::errc() ? std::string(text, end) + " s" : "?";
}

std::string FormatPartReport(const PartReport& part) {
    std::string line = part.name + ": ";
    switch (part.outcome) {
        case PartOutcome::Made: {
            line += part.action + " in " + FormatDuration(part.seconds);
            if (!part.detail.empty()) line += ", " + part.detail;
            if (!part.reason.empty()) line += " (" + part.reason + ")";
            break;
        }
        // No reason is given here: what made the part fail is in its diagnostics, which the caller
        // prints after this line.
        case PartOutcome::Failed:
            line += "failed";
            break;
        case PartOutcome::NotBuilt:
        case PartOutcome::Stopped:
            line += "not built: " + part.reason;
            break;
    }
    return line;
}

std::vector<std::string> FormatBuildSummary(const BuildResult& result) {
    std::size_t models = 0;
    std::size_t tims = 0;
    std::size_t tmds = 0;
    std::vector<std::string> failed;
    std::vector<std::string> notBuilt;
    std::size_t stopped = 0;
    for (const PartReport& part : result.parts) {
        switch (part.outcome) {
            case PartOutcome::Made:
                // The conditional picks one of the three counters itself, not a copy, so the
                // increment lands in it.
                ++(part.kind == PartKind::Model ? models : part.kind == PartKind::Tim ? tims : tmds);
                break;
            case PartOutcome::Failed:
                failed.push_back(part.name);
                break;
            case PartOutcome::NotBuilt:
                notBuilt.push_back(part.name);
                break;
            case PartOutcome::Stopped:
                ++stopped;
                break;
        }
    }
    std::vector<std::string> lines;
    std::vector<std::string> made;
    if (models > 0) made.push_back(Counted(models, "model", "models"));
    if (tims > 0) made.push_back(Counted(tims, "TIM image", "TIM images"));
    if (tmds > 0) made.push_back(Counted(tmds, "TMD", "TMDs"));
    // Parts left as they were are not in result.parts, so their counts come from the result's own
    // fields.
    std::vector<std::string> kept;
    if (result.modelsUpToDate > 0) kept.push_back(Counted(result.modelsUpToDate, "model", "models"));
    if (result.timsUpToDate > 0) kept.push_back(Counted(result.timsUpToDate, "TIM image", "TIM images"));
    if (result.tmdsUpToDate > 0) kept.push_back(Counted(result.tmdsUpToDate, "TMD", "TMDs"));
    const std::string took = " (" + FormatDuration(result.seconds) + ")";
    // A part that failed or was not built, or a stop, needs the longer form below, even when
    // nothing was written.
    if (result.wroteNothing && failed.empty() && notBuilt.empty() && !result.stopped) {
        lines.push_back(kept.empty() ? "nothing to do: the project has no models" + took
                                     : "nothing to do: " + Listed(kept) + " up to date" + took);
        return lines;
    }
    // One model made, two TIM images kept and 1.4 seconds give "built 1 model; 2 TIM images up to
    // date (1.4 s)".
    std::string line = made.empty() ? "built nothing" : "built " + Listed(made);
    if (!kept.empty()) line += "; " + Listed(kept) + " up to date";
    if (result.removed > 0) line += "; removed " + Counted(result.removed, "file", "files") + " no longer made";
    lines.push_back(line + took);
    if (!failed.empty()) lines.push_back("failed: " + Listed(failed));
    if (!notBuilt.empty()) lines.push_back("not built, for what failed: " + Listed(notBuilt));
    if (result.stopped) {
        // Parts left by the stop are counted and not named, unlike the failed ones.
        lines.push_back("stopped: " + Counted(stopped, "part", "parts") +
                        " not built; the next build goes on where this one stopped");
    }
    return lines;
}

}  // namespace project
