/*
 * Paints the face through Qt's own output and measures, for each redraw it asks feedback on, how
 * long the compositor took to show it. MakeWaylandFaceOutput returns an output only after Bind has
 * found wp_presentation and completed both round trips. RedrawNow requests feedback, lets Qt
 * paint, and notes the frame's number and time in m_asked. The compositor's answers wait on a
 * private event queue until TakePresented dispatches it; the callbacks then pass through Tell,
 * which matches each answer to its frame and moves it to m_told. A failed dispatch sets m_broken,
 * after which no more frames are painted or reported here.
 */
#include "platform/qt/WaylandFaceOutput.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <ctime>
#include <cstring>
#include <vector>

#include "platform/Presentation.h"
#include "presentation-time-client-protocol.h"

namespace platform {

namespace {

struct QueueDeleter {
    void operator()(wl_event_queue* queue) const { wl_event_queue_destroy(queue); }
};
struct WrapperDeleter {
    // A wrapper has its own destroy call; the connection behind it is Qt's and stays open.
    void operator()(wl_display* wrapper) const { wl_proxy_wrapper_destroy(wrapper); }
};
struct RegistryDeleter {
    void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
};
struct PresentationDeleter {
    void operator()(wp_presentation* presentation) const { wp_presentation_destroy(presentation); }
};
// The wp_presentation_feedback request's name hides the struct's, which is
// therefore spelt with its keyword.
struct FeedbackDeleter {
    void operator()(struct wp_presentation_feedback* feedback) const
    {
        wp_presentation_feedback_destroy(feedback);
    }
};

// Frames asked about and not yet told of, at most: one whose commit never
// came (Qt skipped the paint) is given up.
constexpr std::size_t kMostAsked = 8;

// Read with the compositor's clock id, since a commit time can be subtracted from a presentation
// time only when both come from the same clock.
std::chrono::nanoseconds Now(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Qt's own painting (MakeQtFaceOutput), each of its commits with feedback.
class WaylandFaceOutput final : public FaceOutput, public Presentation {
public:
    // Not ready for use until Bind has returned true: RedrawNow needs m_presentation, and
    // TakePresented needs the queue.
    explicit WaylandFaceOutput(QWidget& face)
        : m_face(face), m_painted(MakeQtFaceOutput(face))
    {
    }

    // Binds wp_presentation on a queue of the output's own, which only it
    // dispatches: Qt's events stay on Qt's queue and thread.
    bool Bind(wl_display* display)
    {
        m_display = display;
        m_queue.reset(wl_display_create_queue(display));
        if (m_queue == nullptr) {
            return false;
        }
        // The queue is set on a wrapper because setting it on the display itself would redirect
        // Qt's events too. Objects made through the wrapper inherit its queue: the registry first,
        // then the presentation bound from it, then each feedback.
        m_wrapper.reset(static_cast<wl_display*>(wl_proxy_create_wrapper(display)));
        if (m_wrapper == nullptr) {
            return false;
        }
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(m_wrapper.get()), m_queue.get());
        m_registry.reset(wl_display_get_registry(m_wrapper.get()));
        if (m_registry == nullptr) {
            return false;
        }
        static const wl_registry_listener registryListener = {&OnGlobal, &OnGlobalRemove};
        wl_registry_add_listener(m_registry.get(), &registryListener, this);
        // The globals, then the clock_id that binding sends.
        if (wl_display_roundtrip_queue(display, m_queue.get()) < 0 || m_presentation == nullptr
            || wl_display_roundtrip_queue(display, m_queue.get()) < 0) {
            return false;
        }
        return true;
    }

    bool OnPaintEvent(const Painter& paint) override { return m_painted->OnPaintEvent(paint); }

    bool RedrawNow(const Painter& paint) override
    {
        if (m_broken) {
            return false;
        }
        wl_surface* const surface = Surface();
        if (surface == nullptr || Hidden()) {
            // Nothing Qt commits now is shown, if it commits at all.
            return m_painted->RedrawNow(paint);
        }
        // Asked before Qt's commit, which the feedback then tells of.
        Asked asked;
        // Its events arrive on the private queue, which is not dispatched before TakePresented, so
        // a listener added after the request misses nothing.
        asked.feedback.reset(wp_presentation_feedback(m_presentation.get(), surface));
        if (asked.feedback == nullptr) {
            return m_painted->RedrawNow(paint);
        }
        static const wp_presentation_feedback_listener feedbackListener = {
            &OnSyncOutput, &OnPresented, &OnDiscarded};
        wp_presentation_feedback_add_listener(asked.feedback.get(), &feedbackListener, this);
        m_painted->RedrawNow(paint);
        // Taken once the painting has returned, so the latency leaves out the time spent painting.
        asked.committed = Now(m_clock);
        // Numbers start at 1, so LastFrame gives 0 until a frame has been asked about. Frames
        // painted while hidden, or without a feedback object, get no number.
        asked.frame = ++m_frame;
        m_asked.push_back(std::move(asked));
        if (m_asked.size() > kMostAsked) {
            // With eight frames waiting, a ninth drops the oldest. Erasing it destroys its
            // feedback object, so no late answer can reach Tell for it.
            m_asked.erase(m_asked.begin());
        }
        return true;
    }

    bool DrawsPastQt() const override { return false; }
    Presentation* GetPresentation() override { return m_broken ? nullptr : this; }

    std::uint64_t LastFrame() const override { return m_frame; }

    std::vector<FramePresented> TakePresented() override
    {
        // Dispatches only events already read from the connection, so it does not block.
        // OnPresented and OnDiscarded run inside this call and fill m_told.
        if (!m_broken && wl_display_dispatch_queue_pending(m_display, m_queue.get()) < 0) {
            // The connection failed: Qt ends the program; nothing more is told.
            m_broken = true;
        }
        std::vector<FramePresented> told;
        // Leaves m_told empty, so each report is handed out once; those gathered before a failure
        // are still returned.
        told.swap(m_told);
        return told;
    }

    bool Hidden() const override
    {
        const QWidget* const top = m_face.window();
        const QWindow* const native = top->windowHandle();
        return !top->isVisible() || top->isMinimized() || native == nullptr
            || !native->isExposed();
    }

private:
    struct Asked {
        std::unique_ptr<struct wp_presentation_feedback, FeedbackDeleter> feedback;
        std::uint64_t frame = 0;
        std::chrono::nanoseconds committed{0};
    };

    wl_surface* Surface() const
    {
        QWindow* const native = m_face.window()->windowHandle();
        if (native == nullptr) {
            return nullptr;
        }
        // The native interface needs no null check here: the factory gives out no output without
        // one.
        return static_cast<wl_surface*>(
            QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface", native));
    }

    // The frame feedback tells of, told once: it goes from those asked.
    void Tell(struct wp_presentation_feedback* feedback, FramePresented told)
    {
        // Matched by the proxy's address, because the listeners are given the output rather than
        // the entry, and entries move within the vector.
        for (auto asked = m_asked.begin(); asked != m_asked.end(); ++asked) {
            if (asked->feedback.get() == feedback) {
                told.frame = asked->frame;
                if (!told.discarded) {
                    // A frame committed at 10.000 s and presented at 10.016 s gets a latency of 16
                    // ms. A discarded frame has no presented time, so nothing is subtracted.
                    told.latency -= asked->committed;
                }
                m_told.push_back(told);
                // Destroys the feedback object and invalidates the iterator, hence the return
                // straight after.
                m_asked.erase(asked);
                return;
            }
        }
    }

    static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t)
    {
        auto* const self = static_cast<WaylandFaceOutput*>(data);
        // Only the first matching global is bound; a second would replace an object already in
        // use.
        if (self->m_presentation == nullptr
            && std::strcmp(interface, wp_presentation_interface.name) == 0) {
            self->m_presentation.reset(static_cast<wp_presentation*>(
                wl_registry_bind(registry, name, &wp_presentation_interface, 1)));
            static const wp_presentation_listener presentationListener = {&OnClockId};
            wp_presentation_add_listener(self->m_presentation.get(), &presentationListener, self);
        }
    }
    static void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
    static void OnClockId(void* data, wp_presentation*, std::uint32_t clock)
    {
        // Arrives during Bind's second round trip, before any commit is timed.
        static_cast<WaylandFaceOutput*>(data)->m_clock = static_cast<clockid_t>(clock);
    }
    static void OnSyncOutput(void*, struct wp_presentation_feedback*, wl_output*) {}
    static void OnPresented(void* data, struct wp_presentation_feedback* feedback,
                            std::uint32_t secondsHigh, std::uint32_t secondsLow,
                            std::uint32_t nanoseconds, std::uint32_t refresh, std::uint32_t,
                            std::uint32_t, std::uint32_t flags)
    {
        // The seconds come as two 32-bit halves, widened before the shift: high 1 and low 5 make
        // 4294967301 s.
        FramePresented told;
        // The presented time, until Tell takes the commit's off it.
        told.latency = std::chrono::seconds((std::uint64_t{secondsHigh} << 32) | secondsLow)
            + std::chrono::nanoseconds(nanoseconds);
        told.refresh = std::chrono::nanoseconds(refresh);
        told.flags = flags;
        static_cast<WaylandFaceOutput*>(data)->Tell(feedback, told);
    }
    static void OnDiscarded(void* data, struct wp_presentation_feedback* feedback)
    {
        FramePresented told;
        told.discarded = true;
        static_cast<WaylandFaceOutput*>(data)->Tell(feedback, told);
    }

    QWidget& m_face;
    // The painting, through Qt's backing store, whose commits are asked about.
    const std::unique_ptr<FaceOutput> m_painted;
    wl_display* m_display = nullptr;  // Qt's
    // Destroyed last to first: the feedback before the queue they are on.
    std::unique_ptr<wl_event_queue, QueueDeleter> m_queue;
    std::unique_ptr<wl_display, WrapperDeleter> m_wrapper;
    std::unique_ptr<wl_registry, RegistryDeleter> m_registry;
    std::unique_ptr<wp_presentation, PresentationDeleter> m_presentation;
    std::vector<Asked> m_asked;  // oldest first
    std::vector<FramePresented> m_told;
    clockid_t m_clock = CLOCK_MONOTONIC;  // the compositor's, as it says
    std::uint64_t m_frame = 0;
    // Never cleared once set: RedrawNow then returns false and GetPresentation returns nullptr.
    bool m_broken = false;
};

}  // namespace

std::unique_ptr<FaceOutput> MakeWaylandFaceOutput(QWidget& face)
{
    // A prefix test, so platform names such as wayland-egl count as well.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return nullptr;
    }
    QPlatformNativeInterface* const native = QGuiApplication::platformNativeInterface();
    auto* const display =
        native != nullptr
            ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
            : nullptr;
    if (display == nullptr) {
        return nullptr;
    }
    auto output = std::make_unique<WaylandFaceOutput>(face);
    if (!output->Bind(display)) {
        // The half-bound output is destroyed here, along with the Qt output it had made for the
        // face.
        return nullptr;
    }
    return output;
}

}  // namespace platform
