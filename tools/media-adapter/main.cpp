// halyn-media-adapter: the now-playing state of MPRIS players on the session bus as the
// adapter line protocol, and transport commands to them.
//   stream [--micros] [--debounce=N]   JSON lines on standard output until it closes
//   send N                             0 play, 1 pause, 2 play/pause, 4 next, 5 previous
//   seek µs                            move the chosen player to this position
// It runs as long as halyn and starts with it, so it is plain C++ on sd-bus and sd-event:
// its start-up is most of what it costs.
#include "AdapterProtocol.h"
#include "MprisCommands.h"
#include "MprisStream.h"
#include "StdoutWrite.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string_view>
#include <vector>
#include <sys/stat.h>
#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>
#include <unistd.h>

namespace {
// A pipe or socket on standard output reports an error condition once its reader is gone;
// watching for it ends the run even while nothing is written.
int onStdoutEvent(sd_event_source *source, int, std::uint32_t, void *)
{
    return sd_event_exit(sd_event_source_get_event(source), 0);
}

bool quitWhenReaderLeaves(sd_event *loop)
{
    struct stat info {};
    if (::fstat(STDOUT_FILENO, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)))
        return true;
    return sd_event_add_io(loop, nullptr, STDOUT_FILENO, EPOLLIN, onStdoutEvent, nullptr) >= 0;
}

int stream(sd_bus *bus, const AdapterProtocol::Arguments &arguments)
{
    sd_event *loop = nullptr;
    if (sd_event_new(&loop) < 0)
        return 1;
    int status = 1;
    // Losing the bus ends the run with a failure status.
    if (sd_bus_attach_event(bus, loop, SD_EVENT_PRIORITY_NORMAL) >= 0 && sd_bus_set_exit_on_disconnect(bus, 1) >= 0
        && quitWhenReaderLeaves(loop)) {
        MprisStream stream(bus, loop, arguments.micros, arguments.debounceMs, writeAllToStdout,
                           [loop] { sd_event_exit(loop, 0); });
        if (stream.start()) {
            const int result = sd_event_loop(loop);
            status = result < 0 ? 1 : result;
        } else {
            std::fputs("halyn-media-adapter: cannot follow the session bus\n", stderr);
        }
    }
    sd_bus_detach_event(bus);
    sd_event_unref(loop);
    return status;
}
}

int main(int argc, char **argv)
{
    // A closed reader shows as a failed write, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string_view> words(argv + 1, argv + argc);
    const auto arguments = AdapterProtocol::parseArguments(words);
    if (!arguments) {
        std::fputs("usage: halyn-media-adapter stream [--micros] [--debounce=N] | send N | seek MICROSECONDS\n",
                   stderr);
        return 2;
    }
    sd_bus *bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        std::fputs("halyn-media-adapter: no session bus\n", stderr);
        return 1;
    }
    int status = 1;
    switch (arguments->mode) {
    case AdapterProtocol::Arguments::Mode::Send:
        status = MprisCommands::send(bus, arguments->command);
        break;
    case AdapterProtocol::Arguments::Mode::Seek:
        status = MprisCommands::seek(bus, arguments->positionUs);
        break;
    case AdapterProtocol::Arguments::Mode::Stream:
        status = stream(bus, *arguments);
        break;
    }
    sd_bus_flush_close_unref(bus);
    return status;
}
