/*
 * Reads a descriptor whole, copies it line by line with the folders cut from the TEX names, and
 * writes it back only if the copy differs.
 */
#include "rsdset/TextureFileNames.h"

#include "fileio/WholeFile.h"
#include "rsdset/FileLookup.h"

#include <string_view>
#include <vector>

namespace rsdset {

bool NameTexturesByFileName(const std::string& path, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!fileio::ReadWholeFile(path, bytes, error)) return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string rewritten;
    rewritten.reserve(text.size());
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        // The line keeps its newline, so that untouched lines are copied byte for byte; a last
        // line without one runs to the end of the text.
        end = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view line = text.substr(start, end - start);
        start = end;
        // "TEX[k]=name", up to the line's end ("\n" or "\r\n").
        const std::size_t equals = line.find("]=");
        if (!line.starts_with("TEX[") || equals == std::string_view::npos) {
            rewritten.append(line);
            continue;
        }
        // The name ends before the line end but never before equals + 2: in "TEX[0]=\r\n" equals
        // is 5 and nameEnd drops from 9 to 7, an empty name.
        std::size_t nameEnd = line.size();
        while (nameEnd > equals + 2 && (line[nameEnd - 1] == '\n' || line[nameEnd - 1] == '\r')) --nameEnd;
        rewritten.append(line.substr(0, equals + 2));
        rewritten.append(FileNameOf(line.substr(equals + 2, nameEnd - equals - 2)));
        rewritten.append(line.substr(nameEnd));
    }
    if (rewritten == text) return true;
    return fileio::WriteWholeFile(path, {reinterpret_cast<const std::uint8_t*>(rewritten.data()), rewritten.size()},
                                  error);
}

}  // namespace rsdset
