#pragma once

// The screenshot and screen-recording tools.
class CaptureTools {
public:
    virtual ~CaptureTools() = default;
    // Starts a screenshot (interactive: the user picks the area); false when it could not start.
    virtual bool screenshot(bool interactive) = 0;
    // False when no recording could start.
    virtual bool startRecording() = 0;
    virtual void stopRecording() = 0;
};

// The capture tools are not wired in yet: nothing is captured and nothing records.
class NoCaptureTools final : public CaptureTools {
public:
    bool screenshot(bool) override { return false; }
    bool startRecording() override { return false; }
    void stopRecording() override {}
};
