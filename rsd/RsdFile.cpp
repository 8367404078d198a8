#include "RsdFile.h"

#include "HeaderComment.h"

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string MakeTexName(std::string_view entryName) {
    std::string name = MakeTimPath(entryName);
    // Only a leading drive ("C:") goes; the rest of the path stays as the
    // host gave it.
    if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':') name.erase(0, 2);
    return name;
}

void WriteRsdFile(std::FILE* stream, const char* fileTitle, ExportOptions options, const TextureTable& table) {
    std::fputs(HeaderComment, stream);
    std::fputs("@RSD940102\n", stream);
    std::fprintf(stream, "PLY=%s.ply\n", fileTitle);
    std::fprintf(stream, "MAT=%s.mat\n", fileTitle);
    std::fprintf(stream, "GRP=%s.grp\n", fileTitle);
    std::fputs("# Number of Texture Files\n", stream);
    if ((options & OPT_TEXTURES) == 0) {
        std::fputs("NTEX=0\n", stream);
        return;
    }
    std::fprintf(stream, "NTEX=%d\n", table.count);
    for (int k = 0; k < table.count; ++k) {
        std::fprintf(stream, "TEX[%d]=%s\n", k, MakeTexName(table.slots[static_cast<std::size_t>(k)].name).c_str());
    }
}
