#include "fileio/MappedFile.h"

#include "fileio/WholeFile.h"

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fileio {

#ifdef _WIN32

MappedFile::~MappedFile() = default;

bool MappedFile::Open(const std::string& path, std::string& error, MappedPages) {
    return ReadWholeFile(path, m_read, error);
}

#else

namespace {

// A file whose every byte one thread reads has its pages mapped in one call
// rather than on first touch, a fault each few pages; where several threads
// read it, their faults come side by side instead.
#ifdef MAP_POPULATE
constexpr int kPopulate = MAP_POPULATE;
#else
constexpr int kPopulate = 0;
#endif

// Reads what is left of an open file that is not mapped, into memory that
// grows as it fills; false with errno set when a read fails.
bool ReadRest(int descriptor, std::vector<std::uint8_t>& bytes) {
    std::size_t size = 0;
    for (;;) {
        if (size == bytes.size()) bytes.resize(bytes.empty() ? 65536 : 2 * bytes.size());
        const ssize_t read = ::read(descriptor, bytes.data() + size, bytes.size() - size);
        if (read < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (read == 0) break;
        size += static_cast<std::size_t>(read);
    }
    bytes.resize(size);
    return true;
}

}  // namespace

MappedFile::~MappedFile() {
    if (m_mapped != nullptr) munmap(const_cast<std::uint8_t*>(m_mapped), m_size);
}

bool MappedFile::Open(const std::string& path, std::string& error, MappedPages pages) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    struct stat status {};
    // An empty regular file cannot be mapped, and one the system calls empty
    // may still hold bytes (those under /proc): both are read instead.
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        static_cast<std::uintmax_t>(status.st_size) < std::numeric_limits<std::size_t>::max() / 2) {
        const auto size = static_cast<std::size_t>(status.st_size);
        const int populate = pages == MappedPages::AllAtOnce ? kPopulate : 0;
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | populate, descriptor, 0);
        if (mapped != MAP_FAILED) {
            m_mapped = static_cast<const std::uint8_t*>(mapped);
            m_size = size;
            ::close(descriptor);
            return true;
        }
    }
    // A folder opens, and its first read fails: the system says why.
    const bool read = ReadRest(descriptor, m_read);
    const int failure = errno;
    ::close(descriptor);
    if (!read) {
        m_read.clear();
        error = path + ": cannot be read: " + std::strerror(failure);
        return false;
    }
    return true;
}

#endif

}  // namespace fileio
