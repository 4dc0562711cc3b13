/*
 * Plays event sounds through libcanberra on one worker thread, so callers don't wait for the sound
 * server. play() asks the switch and passes on to playAlarm(), which queues the work; the shared
 * Context then opens the connection if there is none and plays. The connection pointer is touched
 * by the queued tasks, while the last result crosses threads through an atomic.
 */
#include "EventSound.h"

#include "BackgroundRunner.h"

#include <atomic>
#include <canberra.h>
#include <future>
#include <memory>

struct CanberraEventSound::Context {
    ca_context *context = nullptr;
    std::atomic<bool> lastPlayed{false};
    ~Context()
    {
        if (context)
            ca_context_destroy(context);
    }

    // Worker thread only.
    bool play(const QByteArray &eventId)
    {
        if (!context) {
            if (ca_context_create(&context) != CA_SUCCESS)
                return false;
            ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Halyn", CA_PROP_APPLICATION_ID, "halyn",
                                    nullptr);
            // The driver has to be chosen before the context is opened. If either step fails the
            // context is dropped, so the next sound starts from nothing.
            if (ca_context_set_driver(context, "pulse") != CA_SUCCESS || ca_context_open(context) != CA_SUCCESS) {
                ca_context_destroy(context);
                context = nullptr;
                return false;
            }
        }
        const int result = ca_context_play(context, 0, CA_PROP_EVENT_ID, eventId.constData(), nullptr);
        // This sound is lost, but clearing the pointer makes the next one connect again.
        if (result == CA_ERROR_DISCONNECTED || result == CA_ERROR_STATE) {
            ca_context_destroy(context);
            context = nullptr;
        }
        return result == CA_SUCCESS;
    }
};

CanberraEventSound::CanberraEventSound(std::function<bool()> enabled)
    : m_enabled(std::move(enabled)),
      m_context(std::make_shared<Context>()),
      // The context stays with the thread that made it.
      m_worker(ThreadPoolRunner::ownThread(ThreadPoolRunner::keepForever))
{}

// A sound still on its way (a hung server) keeps its context and finishes alone.
CanberraEventSound::~CanberraEventSound() = default;

void CanberraEventSound::play(const QString &eventId)
{
    // Without a switch function, sounds count as enabled.
    if (m_enabled && !m_enabled())
        return;
    playAlarm(eventId);
}

void CanberraEventSound::playAlarm(const QString &eventId)
{
    // The task holds its own reference to the context and its own bytes, not `this`, so it can
    // outlive the object.
    m_worker->run([context = m_context, id = eventId.toUtf8()] {
        context->lastPlayed = context->play(id);
        return BackgroundRunner::MainPart();
    });
}

void CanberraEventSound::waitForIdle()
{
    // Sounds play in order: once this has run, those before it have.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> idle = done->get_future();
    m_worker->run([done] {
        done->set_value();
        return BackgroundRunner::MainPart();
    });
    idle.wait();
}

bool CanberraEventSound::lastPlayed() const
{
    // False until a first sound has succeeded; a sound still queued doesn't show yet.
    return m_context->lastPlayed;
}
