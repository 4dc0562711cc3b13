#pragma once

#include <functional>
#include <optional>

// The measuring loop of the benchmark programs that ask what a service's signal chatter costs
// us: the service sends from a thread of its own, as it would from its own process, while this
// thread runs the event loop that receives.
namespace SignalBurst {
// Runs the event loop until `done` or `ms` pass.
bool waitFor(const std::function<bool()> &done, int ms);
// Runs `send` on a thread of its own and the event loop until `arrived` (at most `ms`): the CPU
// ms this process spent meanwhile, the sending thread's own time taken out; nothing when not
// everything arrived in time.
std::optional<double> cpuMsWhileSending(const std::function<void()> &send, const std::function<bool()> &arrived,
                                        int ms = 60000);
}
