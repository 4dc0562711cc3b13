/*
 * Runs a libpulse context on its own thread and feeds what it reports into the AudioServer mirror
 * on the main thread. Once ready, a context subscribes to changes and fetches the defaults and
 * full lists; later events fetch or remove single devices. Results cross threads as queued calls
 * stamped with a generation number, which lost() raises so that leftovers of a dead context are
 * ignored. Change requests leave their completion in a main-thread map and send just an id through
 * libpulse. The context and its tag must be used with the loop locked.
 */
#include "PulseAudioServer.h"

#include "Log.h"

#include "Scheduler.h"

#include <QMetaObject>
#include <QPointer>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/volume.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>

namespace {
// Waits run 1, 2, 4, 8, 16, 32 and then 60 seconds, until a ready context sets the delay back to
// 1.
constexpr double firstRetryDelay = 1.0;
constexpr double longestRetryDelay = 60.0;
// How long a first connection may go unanswered before the log says there is no server.
constexpr double unansweredDelay = 5.0;

float levelOf(const pa_cvolume &volume)
{
    // libpulse volumes are integers with PA_VOLUME_NORM (65536) as normal, so a loudest channel of
    // 98304 gives 1.5. An invalid volume reads as 0.
    if (!pa_cvolume_valid(&volume))
        return 0;
    return float(double(pa_cvolume_max(&volume)) / double(PA_VOLUME_NORM));
}
}

struct PulseAudioServer::Private {
    struct ContextTag;
    // One pending change request; owned by its context's tag, so a context that dies with
    // requests in flight frees them.
    struct RequestTag {
        ContextTag *context;
        quint64 id;
        // A volume change: the loudest channel's new volume, and whether it went out.
        pa_volume_t volume = PA_VOLUME_NORM;
        bool sent = false;
    };
    // The userdata of one context's callbacks. Results are posted to the main thread with the
    // generation they belong to; a result of a replaced context is dropped there.
    struct ContextTag {
        Private *d;
        quint64 generation;
        // Entries gather here across list callbacks until the end marker hands the whole list
        // over.
        QList<AudioDevice> sinkList;
        QList<AudioDevice> sourceList;
        // libpulse holds raw pointers to these as userdata, so each keeps a fixed heap address
        // until finish() or the tag's end frees it.
        std::list<std::unique_ptr<RequestTag>> requests;
    };

    PulseAudioServer *q;
    Scheduler &scheduler;
    pa_threaded_mainloop *loop = nullptr;
    // Both guarded by the loop's lock.
    pa_context *context = nullptr;
    std::unique_ptr<ContextTag> tag;
    // Main thread only.
    quint64 generation = 0;
    // Ids carry on across contexts, so a late answer cannot reach another request's completion.
    quint64 nextRequest = 1;
    std::map<quint64, Completion> pending;
    TaskHandle retry;
    double retryDelay = firstRetryDelay;
    // Said once per spell without a server, not at every retry. A context that may wait for
    // a server (PA_CONTEXT_NOFAIL) never fails: one still unanswered after a while is told too.
    bool toldUnreachable = false;
    TaskHandle unanswered;

    void tellUnreachable()
    {
        if (!std::exchange(toldUnreachable, true))
            Log::write(QStringLiteral("no sound server (PulseAudio or PipeWire's pulse service) answers; sound "
                                      "devices and volume stay unavailable until one does"));
    }

    Private(PulseAudioServer *q, Scheduler &scheduler) : q(q), scheduler(scheduler) {}

    // Runs `apply` on the main thread if the context is still the current one.
    template <typename Apply>
    static void post(ContextTag *tag, Apply apply)
    {
        Private *d = tag->d;
        // Copied now because the tag may be freed before the queued call runs.
        const quint64 generation = tag->generation;
        // Queued even when called from the main thread, so a failure inside connectContext() runs
        // lost() after that function has returned. With q as receiver, Qt discards the call if the
        // object is destroyed first.
        QMetaObject::invokeMethod(
            d->q,
            [d, generation, apply = std::move(apply)] {
                if (d->generation == generation)
                    apply(d);
            },
            Qt::QueuedConnection);
    }

    // With the loop locked.
    void connectContext()
    {
        pa_proplist *props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Halyn");
        pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "app.halyn");
        context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), "Halyn", props);
        pa_proplist_free(props);
        tag = std::make_unique<ContextTag>(ContextTag{this, generation, {}, {}, {}});
        if (!context) {
            post(tag.get(), [](Private *d) { d->lost(); });
            return;
        }
        pa_context_set_state_callback(context, &Private::onState, tag.get());
        if (!toldUnreachable)
            unanswered = scheduler.after(unansweredDelay, [this] {
                if (!q->isConnected())
                    tellUnreachable();
            });
        // NOFAIL makes the context wait for a server to appear instead of failing, and NOAUTOSPAWN
        // keeps libpulse from starting one.
        const auto flags = pa_context_flags_t(PA_CONTEXT_NOAUTOSPAWN | PA_CONTEXT_NOFAIL);
        // The state callback may report the same failure; whichever lost() runs first raises the
        // generation and the other is dropped, so one retry is scheduled.
        if (pa_context_connect(context, nullptr, flags, nullptr) < 0)
            post(tag.get(), [](Private *d) { d->lost(); });
    }

    // With the loop locked.
    void dropContext()
    {
        if (context) {
            // Callbacks go first, since disconnecting changes the context's state and onState
            // would report this deliberate close as a loss.
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_set_subscribe_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
        // Last, because the tag and its requests are the userdata of the context's callbacks.
        tag.reset();
    }

    // Main thread: the context failed or ended. Every result still on its way is void.
    void lost()
    {
        // Results queued under generation 0 no longer match once this is 1; the next context's tag
        // takes the new number.
        ++generation;
        pa_threaded_mainloop_lock(loop);
        dropContext();
        pa_threaded_mainloop_unlock(loop);
        failPending();
        q->setConnected(false);
        tellUnreachable();
        // The wait uses the delay before doubling: a first loss waits 1 second and stores 2, while
        // a loss at 32 stores 60, not 64.
        const double delay = retryDelay;
        retryDelay = std::min(retryDelay * 2, longestRetryDelay);
        retry = scheduler.after(delay, [this] {
            pa_threaded_mainloop_lock(loop);
            connectContext();
            pa_threaded_mainloop_unlock(loop);
        });
    }

    void failPending()
    {
        // The map is emptied before any completion runs, so one that sends a new request adds to
        // the fresh map and neither disturbs this loop nor gets failed by it.
        auto completions = std::exchange(pending, {});
        for (auto &[id, completion] : completions)
            if (completion)
                completion(false);
    }

    void complete(quint64 id, bool ok)
    {
        // The id may be gone already: a request that could not be sent queues its own failure, and
        // lost() may have answered it in the meantime.
        auto it = pending.find(id);
        if (it == pending.end())
            return;
        // Moved out and erased before the call, so the map is settled if the completion sends
        // another request.
        Completion completion = std::move(it->second);
        pending.erase(it);
        if (completion)
            completion(ok);
    }

    static AudioDevice deviceOf(const pa_sink_info &i)
    {
        // The strings are copied because libpulse's struct is valid only during the callback.
        return AudioDevice{
            i.index, QString::fromUtf8(i.name), QString::fromUtf8(i.description), levelOf(i.volume), i.mute != 0,
            false,   i.sample_spec.channels};
    }

    static AudioDevice deviceOf(const pa_source_info &i)
    {
        return AudioDevice{i.index,
                           QString::fromUtf8(i.name),
                           QString::fromUtf8(i.description),
                           levelOf(i.volume),
                           i.mute != 0,
                           i.monitor_of_sink != PA_INVALID_INDEX,
                           i.sample_spec.channels};
    }

    static void forget(pa_operation *op)
    {
        // Dropping the reference does not cancel the operation; its callback still comes. Null
        // means the call could not be issued.
        if (op)
            pa_operation_unref(op);
    }

    // The callbacks below run on the loop's thread with the loop locked.

    static void onState(pa_context *c, void *userdata)
    {
        auto *tag = static_cast<ContextTag *>(userdata);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY: {
            // Subscribing before the snapshots are requested means a change made while they are on
            // their way still brings an event.
            pa_context_set_subscribe_callback(c, &Private::onEvent, tag);
            const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE
                                                     | PA_SUBSCRIPTION_MASK_SERVER);
            forget(pa_context_subscribe(c, mask, nullptr, nullptr));
            // Posted before any snapshot result, so the main thread turns connected first and
            // fills the lists afterwards. It also restarts the back-off and lets the next outage
            // be logged again.
            post(tag, [](Private *d) {
                d->retryDelay = firstRetryDelay;
                d->toldUnreachable = false;
                d->unanswered.cancel();
                d->q->setConnected(true);
            });
            forget(pa_context_get_server_info(c, &Private::onServer, tag));
            tag->sinkList.clear();
            forget(pa_context_get_sink_info_list(c, &Private::onSinkList, tag));
            tag->sourceList.clear();
            forget(pa_context_get_source_info_list(c, &Private::onSourceList, tag));
            break;
        }
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            // lost() frees the context and belongs to the main thread, so it must not run inside
            // the context's own callback.
            post(tag, [](Private *d) { d->lost(); });
            break;
        default:
            break;
        }
    }

    static void onEvent(pa_context *c, pa_subscription_event_type_t type, uint32_t index, void *userdata)
    {
        auto *tag = static_cast<ContextTag *>(userdata);
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const bool removed = (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE;
        switch (facility) {
        case PA_SUBSCRIPTION_EVENT_SINK:
            // An event carries just an index: enough for a removal, while a new or changed device
            // must be fetched and then goes through updateSink().
            if (removed)
                post(tag, [index](Private *d) { d->q->removeSink(index); });
            else
                forget(pa_context_get_sink_info_by_index(c, index, &Private::onSink, tag));
            break;
        case PA_SUBSCRIPTION_EVENT_SOURCE:
            if (removed)
                post(tag, [index](Private *d) { d->q->removeSource(index); });
            else
                forget(pa_context_get_source_info_by_index(c, index, &Private::onSource, tag));
            break;
        case PA_SUBSCRIPTION_EVENT_SERVER:
            forget(pa_context_get_server_info(c, &Private::onServer, tag));
            break;
        default:
            break;
        }
    }

    static void onServer(pa_context *, const pa_server_info *i, void *userdata)
    {
        // Without info the stored defaults stay. A null name below becomes an empty string, which
        // defaultSink() and defaultSource() read as no default.
        if (!i)
            return;
        const QString sink = QString::fromUtf8(i->default_sink_name);
        const QString source = QString::fromUtf8(i->default_source_name);
        post(static_cast<ContextTag *>(userdata), [sink, source](Private *d) { d->q->setDefaults(sink, source); });
    }

    // eol < 0: the device vanished before its details were read; its removal event follows.
    static void onSink(pa_context *, const pa_sink_info *i, int eol, void *userdata)
    {
        if (eol != 0 || !i)
            return;
        post(static_cast<ContextTag *>(userdata), [device = deviceOf(*i)](Private *d) { d->q->updateSink(device); });
    }

    static void onSource(pa_context *, const pa_source_info *i, int eol, void *userdata)
    {
        if (eol != 0 || !i)
            return;
        post(static_cast<ContextTag *>(userdata), [device = deviceOf(*i)](Private *d) { d->q->updateSource(device); });
    }

    static void onSinkList(pa_context *, const pa_sink_info *i, int eol, void *userdata)
    {
        auto *tag = static_cast<ContextTag *>(userdata);
        if (eol == 0 && i) {
            tag->sinkList.append(deviceOf(*i));
            return;
        }
        // Handing over the complete list gives at most one sinksChanged and drops devices that are
        // no longer there. On an error (eol < 0) nothing is posted and the mirror stays as it was.
        if (eol > 0)
            post(tag, [list = std::exchange(tag->sinkList, {})](Private *d) { d->q->replaceSinks(list); });
    }

    static void onSourceList(pa_context *, const pa_source_info *i, int eol, void *userdata)
    {
        auto *tag = static_cast<ContextTag *>(userdata);
        if (eol == 0 && i) {
            tag->sourceList.append(deviceOf(*i));
            return;
        }
        if (eol > 0)
            post(tag, [list = std::exchange(tag->sourceList, {})](Private *d) { d->q->replaceSources(list); });
    }

    // Frees the request and sends its answer to the main thread.
    static void finish(RequestTag *request, bool ok)
    {
        // Context and id are copied out before remove_if frees the request they are read from.
        ContextTag *tag = request->context;
        const quint64 id = request->id;
        tag->requests.remove_if([request](const auto &r) { return r.get() == request; });
        post(tag, [id, ok](Private *d) { d->complete(id, ok); });
    }

    static void onSuccess(pa_context *, int success, void *userdata)
    {
        finish(static_cast<RequestTag *>(userdata), success != 0);
    }

    // The sink whose volume is to change, read first so its balance is kept. The entry comes
    // with eol 0 and the end of the list (eol > 0) right after it, before the change can be
    // answered; an error (eol < 0) is the only call.
    static void onSinkForVolume(pa_context *c, const pa_sink_info *i, int eol, void *userdata)
    {
        auto *request = static_cast<RequestTag *>(userdata);
        // Once the change is out, onSuccess gives the answer; finishing here on the end marker
        // would free a request still in use as its userdata.
        if (request->sent)
            return;
        if (eol == 0) {
            if (!i)
                return;
            pa_cvolume volume = i->volume;
            // With no usable balance to keep, all channels start equal and silent; at least one
            // channel keeps the volume valid.
            if (!pa_cvolume_valid(&volume))
                pa_cvolume_set(&volume, std::max<unsigned>(i->sample_spec.channels, 1), PA_VOLUME_MUTED);
            // Scales all channels so that the loudest hits the target: 32768 and 65536 with a
            // target of 49152 become 24576 and 49152. An all-silent volume gets the target on
            // every channel.
            pa_cvolume_scale(&volume, request->volume);
            if (pa_operation *op =
                    pa_context_set_sink_volume_by_index(c, i->index, &volume, &Private::onSuccess, request)) {
                request->sent = true;
                pa_operation_unref(op);
            }
            return;
        }
        // Reached on an error, or on the end marker when no change went out.
        finish(request, false);
    }

    // Main thread: sends a change request with `send`, which gets the request's userdata;
    // the completion comes back later, false at once (still later) when there is no server.
    template <typename Send>
    void request(Completion completion, Send send)
    {
        const quint64 id = nextRequest++;
        pending.emplace(id, std::move(completion));
        bool sent = false;
        // Held from the state check to push_back, so the loop's thread cannot deliver an answer
        // before the tag owns the request.
        pa_threaded_mainloop_lock(loop);
        if (context && tag && pa_context_get_state(context) == PA_CONTEXT_READY) {
            auto request = std::make_unique<RequestTag>(RequestTag{tag.get(), id});
            if (pa_operation *op = send(context, request.get())) {
                pa_operation_unref(op);
                tag->requests.push_back(std::move(request));
                sent = true;
            }
        }
        pa_threaded_mainloop_unlock(loop);
        // Queued so that the caller gets control back before its completion runs. No generation
        // check is needed, as complete() ignores an id already answered.
        if (!sent)
            QMetaObject::invokeMethod(
                q, [this, id] { complete(id, false); }, Qt::QueuedConnection);
    }
};

PulseAudioServer::PulseAudioServer(Scheduler &scheduler, QObject *parent)
    : AudioServer(parent), d(std::make_unique<Private>(this, scheduler))
{
    d->loop = pa_threaded_mainloop_new();
    pa_threaded_mainloop_set_name(d->loop, "halyn-pulse");
    pa_threaded_mainloop_lock(d->loop);
    d->connectContext();
    pa_threaded_mainloop_unlock(d->loop);
    pa_threaded_mainloop_start(d->loop);
}

PulseAudioServer::~PulseAudioServer()
{
    // Both tasks use the Private, so they are cancelled before anything is torn down.
    d->retry.cancel();
    d->unanswered.cancel();
    pa_threaded_mainloop_lock(d->loop);
    d->dropContext();
    pa_threaded_mainloop_unlock(d->loop);
    // Stopping joins the loop's thread, which may need the lock to finish, so the lock must be
    // released first.
    pa_threaded_mainloop_stop(d->loop);
    pa_threaded_mainloop_free(d->loop);
}

void PulseAudioServer::setSinkMute(const QString &sinkName, bool muted, Completion completion)
{
    // request() calls the lambda before it returns, so capturing this local by reference is
    // enough.
    const QByteArray name = sinkName.toUtf8();
    d->request(std::move(completion), [&](pa_context *c, Private::RequestTag *userdata) {
        return pa_context_set_sink_mute_by_name(c, name.constData(), muted, &Private::onSuccess, userdata);
    });
}

void PulseAudioServer::setSinkVolume(const QString &sinkName, double level, Completion completion)
{
    const QByteArray name = sinkName.toUtf8();
    // The bounds keep the product within pa_volume_t: 0.75 becomes 49152, -0.2 becomes 0, and too
    // large a level becomes PA_VOLUME_MAX.
    const double clamped = std::clamp(level, 0.0, double(PA_VOLUME_MAX) / PA_VOLUME_NORM);
    const auto volume = pa_volume_t(std::lround(clamped * PA_VOLUME_NORM));
    d->request(std::move(completion), [&](pa_context *c, Private::RequestTag *request) {
        // First of two steps: the sink is read, then onSinkForVolume sends the change using this
        // value. The loop is locked here, so it is set before that callback can run.
        request->volume = volume;
        return pa_context_get_sink_info_by_name(c, name.constData(), &Private::onSinkForVolume, request);
    });
}

void PulseAudioServer::setDefaultSink(const QString &sinkName, Completion completion)
{
    const QByteArray name = sinkName.toUtf8();
    d->request(std::move(completion), [&](pa_context *c, Private::RequestTag *request) {
        // Success just completes the request; the mirrored default follows from the server's
        // change event, through onServer and setDefaults().
        return pa_context_set_default_sink(c, name.constData(), &Private::onSuccess, request);
    });
}

void PulseAudioServer::setDefaultSource(const QString &sourceName, Completion completion)
{
    const QByteArray name = sourceName.toUtf8();
    d->request(std::move(completion), [&](pa_context *c, Private::RequestTag *request) {
        // As with the sink, defaultSource() changes when the new name arrives through onServer,
        // not by this call.
        return pa_context_set_default_source(c, name.constData(), &Private::onSuccess, request);
    });
}
