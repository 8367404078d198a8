/*
 * Builds the descriptor in a TextBuffer: a fixed header, the three companion names, then the
 * texture count with one TEX line per table entry. The stream version only wraps the stream in a
 * buffer and runs the text version.
 */
#include "rsd/RsdFile.h"

#include "rsd/HeaderComment.h"
#include "rsd/TextBuffer.h"
#include "rsd/TimProbe.h"

#include <utility>

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// The drive test needs two characters before it may index them: "C:\a.tim" gives "\a.tim", while a
// one-character path passes unchanged.
std::string MakeTexName(std::string_view entryName) {
    std::string name = MakeTimPath(entryName);
    // Only a leading drive ("C:") goes; the rest of the path stays as the
    // host gave it.
    if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':') name.erase(0, 2);
    return name;
}

void WriteRsdFile(std::FILE* stream, const char* fileTitle, ExportOptions options, const TextureTable& table) {
    TextBuffer out(stream);
    WriteRsdText(out, fileTitle, options, table);
}

void WriteRsdText(TextBuffer& out, const char* fileTitle, ExportOptions options, const TextureTable& table) {
    out.Append(HeaderComment);
    out.Append("@RSD940102\n");
    // "PLY=%s.ply\n", "MAT=%s.mat\n", "GRP=%s.grp\n": the companions by the file title.
    const std::pair<const char*, const char*> companions[] = {
        {"PLY=", ".ply\n"}, {"MAT=", ".mat\n"}, {"GRP=", ".grp\n"}};
    for (const auto& [key, extension] : companions) {
        out.Append(key);
        out.Append(fileTitle);
        out.Append(extension);
    }
    out.Append("# Number of Texture Files\n");
    // Without the option the table is not read, so the count is 0 even when entries exist.
    if ((options & OPT_TEXTURES) == 0) {
        out.Append("NTEX=0\n");
        out.Flush();
        return;
    }
    out.Append("NTEX=");
    out.AppendInt(table.count);
    out.Append('\n');
    // A count of 2 gives TEX[0] and TEX[1]; slots from count on are unused.
    for (int k = 0; k < table.count; ++k) {
        out.Append("TEX[");
        out.AppendInt(k);
        out.Append("]=");
        out.Append(MakeTexName(table.slots[static_cast<std::size_t>(k)].name));
        out.Append('\n');
    }
    out.Flush();
}
