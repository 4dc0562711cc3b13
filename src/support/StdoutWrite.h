#pragma once

#include <cerrno>
#include <string_view>
#include <unistd.h>

// Writes all of `bytes` to standard output past short writes and signals; false once the
// reader is gone.
inline bool writeAllToStdout(std::string_view bytes)
{
    const char *data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= size_t(n);
    }
    return true;
}
