#include "rsdset/SetReader.h"

#include "base/Workers.h"
#include "rsdset/FileLookup.h"
#include "rsdset/GrpReader.h"
#include "rsdset/LinePieces.h"
#include "rsdset/MatReader.h"
#include "rsdset/PlyReader.h"

#include <filesystem>
#include <optional>

namespace rsdset {

RsdSet ReadRsdSet(const std::string& path, base::Diagnostics& diagnostics, SetReading reading) {
    return ReadRsdSet(path, diagnostics, reading, base::WorkersOfTheRun());
}

RsdSet ReadRsdSet(const std::string& path, base::Diagnostics& diagnostics, SetReading reading, base::Workers& workers) {
    RsdSet set;
    set.path = path;
    std::string error;
    {
        fileio::MappedFile file;
        if (!MapWholeFile(path, file, error)) {
            diagnostics.push_back({base::Severity::Error, path, 0, "cannot read: " + error});
            return set;
        }
        ParseRsdText(TextOf(file), set, diagnostics, reading);
    }

    // The linker finds each companion by its base name alone, letter case
    // ignored, beside the descriptor. One found only by the path as written
    // is still read, so that its own faults are reported too.
    std::filesystem::path folder = FolderOf(path);
    // The two large files are read by the same helper threads, which map
    // their pages as they first read them, beside each other.
    const fileio::MappedPages pages =
        workers.Threads() > 1 ? fileio::MappedPages::OnFirstTouch : fileio::MappedPages::AllAtOnce;
    // Finds and maps a companion, adding to found what keeps it from being
    // read; false where it cannot be.
    auto open = [&](CompanionFile& companion, fileio::MappedFile& file, base::Diagnostics& found) {
        if (companion.descriptorLine == 0) return false;
        std::string fileName = FileNameOf(companion.path);
        std::optional<std::filesystem::path> where = FindInFolder(folder, fileName);
        if (!where) {
            where = FindRelative(folder, companion.path);
            if (!where) {
                found.push_back(
                    {base::Severity::Error, path, companion.descriptorLine, "cannot find " + companion.path});
                companion.path = (folder / PathFromSetName(companion.path)).string();
                return false;
            }
            found.push_back({base::Severity::Error, path, companion.descriptorLine,
                             "the linker will not find " + companion.path + ": it looks for " + fileName +
                                 " beside the .rsd file only"});
        }
        companion.path = where->string();
        if (!MapWholeFile(*where, file, error, pages)) {
            found.push_back({base::Severity::Error, companion.path, 0, "cannot read: " + error});
            return false;
        }
        return true;
    };
    // The .mat file is opened first, its findings reported after the .ply
    // file's, so that this thread can take the memory of its entries while
    // the helpers read the .ply file's lines.
    const LineReading inPieces{workers};
    fileio::MappedFile plyFile;
    fileio::MappedFile matFile;
    base::Diagnostics matOpening;
    const bool plyOpen = open(set.ply, plyFile, diagnostics);
    const bool matOpen = open(set.mat, matFile, matOpening);
    if (plyOpen) {
        LineReading plyReading = inPieces;
        if (matOpen) plyReading.whileReading = [&] { PrepareMatEntries(TextOf(matFile), set.mat, inPieces); };
        ParsePlyText(TextOf(plyFile), set.ply, diagnostics, plyReading);
    }
    diagnostics.insert(diagnostics.end(), std::make_move_iterator(matOpening.begin()),
                       std::make_move_iterator(matOpening.end()));
    if (matOpen) ParseMatText(TextOf(matFile), set.mat, diagnostics, inPieces);
    if (reading == SetReading::WithGroups) {
        fileio::MappedFile grpFile;
        if (open(set.grp, grpFile, diagnostics)) ParseGrpText(TextOf(grpFile), set.grp, diagnostics);
    }
    return set;
}

}  // namespace rsdset
