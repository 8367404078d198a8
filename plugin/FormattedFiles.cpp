#include "plugin/FormattedFiles.h"

#include <cstdio>
#include <system_error>
#include <utility>

FormattedFiles::FormattedFiles(std::vector<Formatter> formatters) : m_formatters(std::move(formatters)) {
    try {
        m_pipe = std::make_unique<TextPipe>();
        m_thread = std::thread(&FormattedFiles::Format, this);
    } catch (const std::system_error&) {
        m_pipe.reset();
    }
}

FormattedFiles::~FormattedFiles() {
    Stop();
}

void FormattedFiles::Format() {
    try {
        for (const Formatter& format : m_formatters) {
            if (m_pipe->Cancelled()) break;
            TextBuffer out(*m_pipe);
            format(out);
            out.Flush();
            m_pipe->EndFile();
        }
    } catch (...) {
        m_failure = std::current_exception();
    }
    m_pipe->EndAll();
}

void FormattedFiles::Stop() {
    if (!m_thread.joinable()) return;
    m_pipe->Cancel();
    m_thread.join();
}

bool FormattedFiles::Write(const std::string& path) {
    std::FILE* stream = std::fopen(path.c_str(), "wt");
    if (stream == nullptr) return false;
    const Formatter& format = m_formatters.at(m_next++);
    if (!m_thread.joinable()) {
        TextBuffer out(stream);
        format(out);
        out.Flush();
    } else {
        // The pipe's blocks are large: each goes to the system in one write,
        // rather than a part of it staying behind in the stream's buffer.
        std::setvbuf(stream, nullptr, _IONBF, 0);
        if (!m_pipe->WriteFile(stream)) {
            // The formatting ended before this file: it threw.
            std::fclose(stream);
            Stop();
            if (m_failure) std::rethrow_exception(m_failure);
            return false;
        }
    }
    const bool written = std::ferror(stream) == 0;
    return std::fclose(stream) == 0 && written;
}
