// The files of one export, written one after the other as the command names
// them, while a thread of their own formats their text ahead. Opening a
// file that stands already throws its old contents away first, and on some
// systems that waits as long as formatting a large file takes; the text is
// then ready when the file is.
#pragma once

#include "rsd/TextBuffer.h"
#include "rsd/TextPipe.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class FormattedFiles {
public:
    using Formatter = std::function<void(TextBuffer&)>;

    // One formatter per file, in the order the files are written. Where no
    // thread can be started, each file is formatted as it is written.
    explicit FormattedFiles(std::vector<Formatter> formatters);
    // Stops the formatting of files that will not be written.
    ~FormattedFiles();
    FormattedFiles(const FormattedFiles&) = delete;
    FormattedFiles& operator=(const FormattedFiles&) = delete;

    // Opens path for writing in text mode, writes the next file's text and
    // closes it. A file that cannot be opened, or fails while being written
    // or closed, has not been written. What a formatter throws is thrown
    // here, by the write of its file.
    bool Write(const std::string& path);

private:
    void Format();
    void Stop();

    std::vector<Formatter> m_formatters;
    std::size_t m_next = 0;
    std::unique_ptr<TextPipe> m_pipe;  // none without the thread
    std::thread m_thread;
    std::exception_ptr m_failure;  // the thread's, read once it has ended
};
