/*
 * Keeps what a build knew about its inputs and outputs as lines of text, and reads it back for the
 * next one. Each line is a keyword and its words, split by single blanks; strings are escaped so
 * that they stay one word. The input, output and need lines belong to the model or TMD line before
 * them, so their order carries meaning. The last line holds a hash of everything before it,
 * checked before any record is read. FormatBuildState and ParseBuildState must agree on the order
 * of words: a change to one needs the same change in the other.
 */
#include "project/BuildState.h"

#include "consoleformats/VideoMemory.h"
#include "fileio/WholeFile.h"

#include <charconv>
#include <filesystem>

namespace project {
namespace {

// The first line names the format; a later format is read as damaged, so
// that an older program builds everything again rather than misread it.
constexpr std::string_view kFormatLine = "kestrix-build-state 1";

// A string as one word of a line: '%', blanks, control bytes and DEL as %XX;
// the empty string as a lone '%', which no escaped string is.
std::string Escape(std::string_view text) {
    if (text.empty()) return "%";
    std::string word;
    for (char c : text) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 names, do not compare as negative and
        // get escaped. A blank, 0x20, becomes "%20" and '%' itself "%25".
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '%') {
            word += '%';
            word += "0123456789ABCDEF"[byte >> 4];
            word += "0123456789ABCDEF"[byte & 15];
        } else {
            word += c;
        }
    }
    return word;
}

// Takes capitals only, which is what Escape writes; "%2f" is therefore refused as damaged.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Unescape(std::string_view word) {
    if (word == "%") return std::string();
    std::string text;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            text += word[i];
            continue;
        }
        // An escape needs three characters from the '%' on: in "ab%2" only two are left, and the
        // word is refused rather than read past its end.
        if (word.size() - i < 3) return std::nullopt;
        const int high = HexDigit(word[i + 1]);
        const int low = HexDigit(word[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        text += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own step passes the '%'.
        i += 2;
    }
    return text;
}

std::string HashOrAbsent(const std::optional<ContentHash>& hash) {
    return hash ? HashToText(*hash) : "-";
}

std::string Number(int value) {
    return std::to_string(value);
}

// An absent point still takes two words, so the words after it keep their places in the line.
std::string OptionalPoint(const std::optional<consoleformats::VramPoint>& point) {
    return point ? Number(point->x) + " " + Number(point->y) : "- -";
}

class StateWriter {
public:
    // Joins the words as they come and escapes nothing: free text must go through Escape first, or
    // a blank in it would split it in two. A word may itself hold several joined by blanks, as a
    // point does.
    void Line(std::initializer_list<std::string> words) {
        bool first = true;
        for (const std::string& word : words) {
            if (!first) m_text += ' ';
            m_text += word;
            first = false;
        }
        m_text += '\n';
    }
    std::string Finish() {
        // The hash is worked out before Line adds to the text, so it covers the lines up to and
        // including the newline before "end". The text is then moved out, so the writer is done
        // after this call.
        Line({"end", HashToText(HashText(m_text))});
        return std::move(m_text);
    }

private:
    std::string m_text;
};

void WriteFiles(StateWriter& writer, const char* keyword, const std::vector<FileState>& files) {
    for (const FileState& file : files) writer.Line({keyword, HashOrAbsent(file.hash), Escape(file.path)});
}

// One line split at single blanks, each word read in turn; the first fault
// is kept, and the line is then refused.
class LineReader {
public:
    explicit LineReader(std::string_view line) {
        std::size_t start = 0;
        // Runs while start is at most the size, so an empty line still gives one empty word and
        // Keyword has something to return. Two blanks in a row give an empty word between them.
        // The words are views into the line, whose text must outlive the reader.
        while (start <= line.size()) {
            const std::size_t blank = line.find(' ', start);
            const std::size_t end = blank == std::string_view::npos ? line.size() : blank;
            m_words.push_back(line.substr(start, end - start));
            start = end + 1;
        }
    }

    std::size_t Count() const { return m_words.size(); }
    std::string_view Keyword() const { return m_words[0]; }
    bool Failed() const { return !m_fault.empty(); }
    const std::string& Fault() const { return m_fault; }

    std::string_view Word() {
        if (m_next >= m_words.size()) {
            Fail("too few words");
            return {};
        }
        return m_words[m_next++];
    }
    std::string Text() {
        const std::optional<std::string> text = Unescape(Word());
        if (!text) Fail("a damaged string");
        return text.value_or("");
    }
    // A file name in the output folder: nothing that reaches elsewhere.
    std::string FileName() {
        // Checked after unescaping, so a separator written as "%2F" is caught like a plain one.
        std::string name = Text();
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) {
            Fail("an output that is not a file name in the output folder");
        }
        return name;
    }
    ContentHash Hash() {
        const std::optional<ContentHash> hash = HashFromText(Word());
        if (!hash) Fail("a damaged hash");
        return hash.value_or(0);
    }
    // Looks at the word before taking it, so that one which is not "-" is still there for Hash to
    // read.
    std::optional<ContentHash> HashOrAbsent() {
        if (Peek() == "-") {
            Word();
            return std::nullopt;
        }
        return Hash();
    }
    // Both bounds are allowed values. The whole word must be the number, so "12x" is a fault, as
    // is an empty word.
    int Integer(int low, int high) {
        const std::string_view word = Word();
        int value = 0;
        const auto [end, code] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (word.empty() || code != std::errc() || end != word.data() + word.size() || value < low || value > high) {
            Fail("a number out of range");
            return low;
        }
        return value;
    }
    int Depth() {
        // The range alone would let 5 or 12 through, hence the second check.
        const int bits = Integer(4, 16);
        if (bits != 4 && bits != 8 && bits != 16) Fail("a depth that is not 4, 8 or 16");
        return bits;
    }
    std::optional<consoleformats::VramPoint> OptionalPoint() {
        if (Peek() == "-") {
            Word();
            // Both words of an absent point must be "-": "- 5" is a fault.
            if (Word() != "-") Fail("half a place");
            return std::nullopt;
        }
        return Point();
    }
    consoleformats::VramPoint Point() {
        const int x = Integer(0, consoleformats::kVramWidth - 1);
        const int y = Integer(0, consoleformats::kVramHeight - 1);
        return {x, y};
    }
    void Fail(const char* fault) {
        // Later faults often follow from the first, as when the words run out, so the first is the
        // one reported.
        if (m_fault.empty()) m_fault = fault;
    }
    void End() {
        if (m_next != m_words.size()) Fail("too many words");
    }

private:
    // Past the last word this gives an empty view, which is not "-"; the reader then goes on to
    // Word, which reports the missing word.
    std::string_view Peek() const { return m_next < m_words.size() ? m_words[m_next] : std::string_view(); }

    std::vector<std::string_view> m_words;
    // Starts after the keyword, which is word 0.
    std::size_t m_next = 1;
    std::string m_fault;
};

// The largest picture a TIM image of the state may hold: 16-bit across all
// of video memory at 4 bits.
constexpr int kWidestPixels = consoleformats::kVramWidth * 4;

}  // namespace

std::string FormatBuildState(const BuildState& state) {
    StateWriter writer;
    writer.Line({std::string(kFormatLine)});
    writer.Line({"program", Escape(state.program)});
    writer.Line({"folder", Escape(state.folder)});
    writer.Line({"made-folder", state.madeFolder ? "1" : "0"});
    writer.Line({"map", HashToText(state.mapMadeFrom)});
    for (const TimState& tim : state.tims) {
        writer.Line({"tim", Escape(tim.name), HashToText(tim.pictureHash), Number(tim.width), Number(tim.height),
                     Number(tim.bitsPerPixel), tim.fixed ? "1" : "0", Number(tim.placement.image.x),
                     Number(tim.placement.image.y), OptionalPoint(tim.placement.palette), HashToText(tim.fileHash),
                     Escape(tim.picture)});
    }
    for (const ModelState& model : state.models) {
        writer.Line({"model", Escape(model.name), HashToText(model.settings), HashToText(model.places)});
        WriteFiles(writer, "input", model.inputs);
        for (const TimNeed& need : model.tims) {
            // Four words in either case, image then palette: "320 0 - -" is a fixed image without
            // a fixed palette.
            const std::string fixed = need.fixed ? Number(need.fixed->image.x) + " " + Number(need.fixed->image.y) +
                                                       " " + OptionalPoint(need.fixed->palette)
                                                 : "- - - -";
            writer.Line({"need", HashToText(need.pictureHash), Number(need.width), Number(need.height),
                         Number(need.bitsPerPixel), fixed, Escape(need.texture), Escape(need.picture)});
        }
        WriteFiles(writer, "output", model.outputs);
    }
    for (const TmdState& tmd : state.tmds) {
        writer.Line({"tmd", Escape(tmd.name)});
        WriteFiles(writer, "input", tmd.inputs);
        WriteFiles(writer, "output", tmd.outputs);
    }
    // These belong to the state as a whole, and their own keyword keeps them from being taken for
    // the last TMD's outputs.
    WriteFiles(writer, "file", state.files);
    return writer.Finish();
}

// On failure the state may hold the records read before the fault; ReadBuildState empties it then.
bool ParseBuildState(std::string_view text, BuildState& state, std::string& error) {
    state = BuildState{};
    // The last line holds the hash of everything before it.
    const std::size_t endAt = text.rfind("end ");
    // The match must begin a line: in a file cut short, the last "end " may be the tail of a word,
    // as in a picture named "legend" followed by a blank.
    if (endAt == std::string_view::npos || (endAt != 0 && text[endAt - 1] != '\n') || text.empty() ||
        text.back() != '\n') {
        error = "it is cut short";
        return false;
    }
    // The 5 is "end " and the closing newline, which leaves just the hash. The checks above make
    // sure that the text is at least that long past endAt.
    const std::optional<ContentHash> sum = HashFromText(text.substr(endAt + 4, text.size() - endAt - 5));
    if (!sum || *sum != HashText(text.substr(0, endAt))) {
        error = "its bytes do not match the hash on its last line";
        return false;
    }

    // Where the next input, output and need lines go: into the model or TMD opened last. Adding to
    // a vector can move its elements, so these are set anew right after each emplace_back; a
    // pointer kept from before could dangle.
    std::vector<FileState>* inputs = nullptr;
    std::vector<FileState>* outputs = nullptr;
    std::vector<TimNeed>* needs = nullptr;
    std::size_t start = 0;
    for (int number = 1; start < endAt; ++number) {
        // Found for each line, because the text before endAt ends in a newline.
        const std::size_t newline = text.find('\n', start);
        const std::string_view line = text.substr(start, newline - start);
        start = newline + 1;
        const auto refuse = [&](const std::string& fault) {
            error = "line " + std::to_string(number) + ": " + fault;
            return false;
        };
        if (number == 1) {
            if (line != kFormatLine) return refuse("not a build state of this program's format");
            continue;
        }
        LineReader reader(line);
        const std::string_view keyword = reader.Keyword();
        if (keyword == "program") {
            state.program = reader.Text();
        } else if (keyword == "folder") {
            state.folder = reader.Text();
        } else if (keyword == "made-folder") {
            state.madeFolder = reader.Integer(0, 1) == 1;
        } else if (keyword == "map") {
            state.mapMadeFrom = reader.Hash();
        } else if (keyword == "tim") {
            TimState tim;
            tim.name = reader.FileName();
            tim.pictureHash = reader.Hash();
            tim.width = reader.Integer(1, kWidestPixels);
            tim.height = reader.Integer(1, consoleformats::kVramHeight);
            tim.bitsPerPixel = reader.Depth();
            tim.fixed = reader.Integer(0, 1) == 1;
            tim.placement.image = reader.Point();
            tim.placement.palette = reader.OptionalPoint();
            tim.fileHash = reader.Hash();
            tim.picture = reader.Text();
            state.tims.push_back(std::move(tim));
        } else if (keyword == "model") {
            ModelState& model = state.models.emplace_back();
            model.name = reader.FileName();
            model.settings = reader.Hash();
            model.places = reader.Hash();
            inputs = &model.inputs;
            outputs = &model.outputs;
            needs = &model.tims;
        } else if (keyword == "tmd") {
            TmdState& tmd = state.tmds.emplace_back();
            tmd.name = reader.FileName();
            inputs = &tmd.inputs;
            outputs = &tmd.outputs;
            // A TMD has no needs, so a need line after it is refused rather than added to the
            // model before.
            needs = nullptr;
        } else if (keyword == "input" || keyword == "output" || keyword == "file") {
            std::vector<FileState>* files = keyword == "input" ? inputs : keyword == "output" ? outputs : &state.files;
            if (files == nullptr) return refuse(std::string(keyword) + " before a model or a TMD");
            FileState file;
            file.hash = reader.HashOrAbsent();
            // An input may lie anywhere, so its path is taken as it is; the outputs and other
            // files must be plain names in the output folder.
            file.path = keyword == "input" ? reader.Text() : reader.FileName();
            files->push_back(std::move(file));
        } else if (keyword == "need") {
            if (needs == nullptr) return refuse("need outside a model");
            TimNeed need;
            need.pictureHash = reader.Hash();
            need.width = reader.Integer(1, kWidestPixels);
            need.height = reader.Integer(1, consoleformats::kVramHeight);
            need.bitsPerPixel = reader.Depth();
            if (const std::optional<consoleformats::VramPoint> image = reader.OptionalPoint()) {
                // Words inside braces are read left to right, and the image was taken in the
                // condition, so the palette's two words come next.
                need.fixed = vram::Placement{*image, reader.OptionalPoint()};
            } else if (reader.OptionalPoint()) {
                reader.Fail("a palette's place without its image's");
            }
            need.texture = reader.Text();
            need.picture = reader.Text();
            needs->push_back(std::move(need));
        } else {
            return refuse("an unknown record");
        }
        reader.End();
        if (reader.Failed()) return refuse(reader.Fault());
    }
    return true;
}

StateRead ReadBuildState(const std::string& path) {
    StateRead read;
    std::error_code code;
    // A missing file is no damage: the result goes back as constructed, with no error text. With
    // the error code the check does not throw, and a failed check counts as missing.
    if (!std::filesystem::exists(path, code)) return read;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!fileio::ReadWholeFile(path, bytes, error)) {
        read.reading = StateReading::Damaged;
        read.error = error;
        return read;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!ParseBuildState(text, read.state, read.error)) {
        read.reading = StateReading::Damaged;
        // Drops the records read before the fault, so that no half state reaches the caller.
        read.state = BuildState{};
        return read;
    }
    read.reading = StateReading::Read;
    return read;
}

bool WriteBuildState(const std::string& path, const BuildState& state, std::string& error) {
    const std::string text = FormatBuildState(state);
    // The bytes must reach the file unchanged: even a converted line end would break the hash, and
    // the next read would call the state damaged.
    return fileio::WriteWholeFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, error);
}

}  // namespace project
