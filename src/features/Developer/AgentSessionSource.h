#pragma once

// Where the coding agents' sessions are read from.
class AgentSessionSource {
public:
    virtual ~AgentSessionSource() = default;
    // False while there is nothing to watch; the monitor then runs no refresh at all.
    virtual bool isAvailable() const = 0;
    // Reads the sessions again.
    virtual void refresh() = 0;
};

// The session scan is not wired in yet: no sessions, nothing to refresh.
class NoAgentSessions final : public AgentSessionSource {
public:
    bool isAvailable() const override { return false; }
    void refresh() override {}
};
