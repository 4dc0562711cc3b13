// Prints the descriptors open in this process ("0 1 2"), to standard output or, when
// HALYN_DESCRIPTORS_OUT names one, into that file (for a child whose output is not ours to read).
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main()
{
    std::string list;
    for (int fd = 0; fd < 4096; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0)
            list += (list.empty() ? "" : " ") + std::to_string(fd);
    }
    list += '\n';
    FILE *out = stdout;
    if (const char *path = std::getenv("HALYN_DESCRIPTORS_OUT"))
        out = std::fopen(path, "we");
    if (!out)
        return 1;
    std::fputs(list.c_str(), out);
    return std::fclose(out) == 0 ? 0 : 1;
}
