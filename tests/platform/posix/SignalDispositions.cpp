// Installs the termination signals as the program's main does, then prints the kernel's view of
// them (the SigIgn and SigCgt lines of /proc/self/status), so a test can start it with a signal
// ignored or not.
#include "TerminationSignals.h"

#include <cstdio>
#include <cstring>

int main()
{
    if (!TerminationSignals::install())
        return 2;
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 3;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "SigIgn:", 7) == 0 || std::strncmp(line, "SigCgt:", 7) == 0)
            std::fputs(line, stdout);
    }
    std::fclose(status);
    return 0;
}
