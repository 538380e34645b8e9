#include "platform/gui/FirstShown.h"

#include "platform/Console.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace dalmet {

namespace {
class FirstShownWatch : public QObject {
public:
    FirstShownWatch(QWidget* window, std::function<void()> done)
        : QObject(window)
        , window_(window)
        , done_(std::move(done))
    {
        window->installEventFilter(this);
        watchHandle();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        watchHandle();
        if (watched == window_ && e->type() == QEvent::Paint)
            painted_ = true;
        // Painting into the backing store comes first; the flush to the
        // screen follows once the event is handled, hence the zero timer.
        if (!reported_ && painted_ && window_->windowHandle() && window_->windowHandle()->isExposed()) {
            reported_ = true;
            QTimer::singleShot(0, window_, [this] {
                done_();
                deleteLater();
            });
        }
        return false;
    }

private:
    // The native window exists from the first show on; its expose events
    // reach only a filter on it.
    void watchHandle()
    {
        if (!handle_ && window_->windowHandle()) {
            handle_ = window_->windowHandle();
            handle_->installEventFilter(this);
        }
    }

    QWidget* window_;
    QWindow* handle_ = nullptr;
    std::function<void()> done_;
    bool painted_ = false;
    bool reported_ = false;
};
} // namespace

void whenFirstShown(QWidget* window, std::function<void()> done)
{
    new FirstShownWatch(window, std::move(done));
}

void reportWhenFirstShown(QWidget* window)
{
    whenFirstShown(window, [] {
        std::printf("shown peak_rss_kb=%lld cpu_ms=%.1f\n", static_cast<long long>(console::peakMemoryKiB()),
                    console::processorTimeMs());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}

} // namespace dalmet
