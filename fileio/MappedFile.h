// A file's bytes, read in place: mapped into memory where the system can
// (a regular file on a POSIX system), read whole otherwise (a pipe, a
// device, Windows). Mapping costs neither the copy of a read nor the first
// touch of fresh memory for each page, which for a model of several
// megabytes is most of the time its reading takes.
//
// A mapped file that another program cuts short while it is being read ends
// the process with SIGBUS, as any program that maps files does; one that
// another program rewrites meanwhile may be read half old, half new.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fileio {

// Whether a mapped file's pages are all mapped at once, in one call, or each
// where it is first read: a file read by several threads at once is faster
// mapped page by page, the threads' faults beside each other.
enum class MappedPages { AllAtOnce, OnFirstTouch };

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Opens and maps or reads path; false with error naming it ("PATH: cannot
    // be read: WHY") when it cannot. The bytes stay until the object goes.
    bool Open(const std::string& path, std::string& error, MappedPages pages = MappedPages::AllAtOnce);

    std::span<const std::uint8_t> Bytes() const {
        return m_mapped != nullptr ? std::span<const std::uint8_t>(m_mapped, m_size) : std::span(m_read);
    }

private:
    const std::uint8_t* m_mapped = nullptr;
    std::size_t m_size = 0;
    std::vector<std::uint8_t> m_read;  // a file that is not mapped
};

}  // namespace fileio
