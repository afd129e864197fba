/*
 * Turns an asynchronous request and its answer into one blocking call. WaitEventStatus() sends the
 * request and runs short nested event loops; meanwhile the window's handler feeds the answer to
 * EventStatusOk(), which stores the heat, clears waiting_ and quits the running loop. The state
 * they share has no lock, so both belong on the main thread.
 */
#include "EventStatusWait.h"

#include "Manager/net/TDataNet.h"

#include "Common/util/TextUtil.h"
#include "Common/util/TickCount.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>

namespace kvlmanager {

EventStatusWait::EventStatusWait(TDataNet& net) : net_(net) {}

int EventStatusWait::WaitEventStatus(const QString& heatId) {
    if (inWait_)
        return 1;
    if (!net_.loggedIn()) {
        if (restoreCursor)
            restoreCursor();
        return 1;
    }
    inWait_ = true;
    const auto done = qScopeGuard([this] { inWait_ = false; });
    waiting_ = true;
    net_.SendEventStatus(heatId);
    const quint32 start = kvl::TickCount();
    while (waiting_ && kvl::TickDiff(kvl::TickCount(), start) < timeoutMs_) {
        // Wait up to 100 ms for the answer, handling the main thread's messages meanwhile.
        QEventLoop loop;
        loop_ = &loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        loop_ = nullptr;
    }
    // Testing waiting_ first matters: after a timeout heat_ may still hold the asked heat from an
    // earlier wait.
    if (waiting_ || heat_ != heatId) {
        if (restoreCursor)
            restoreCursor();
        if (warnNoAnswer)
            warnNoAnswer();
        return 1;
    }
    return 0;
}

void EventStatusWait::EventStatusOk(const QStringList& lines) {
    QString name;
    QStringList values;
    for (QString line : lines) {
        while (line.contains(u'<') && line.contains(u'>')) {
            if (!kvl::ParseCommandTag(line, name, values) || name.toLower() != u"idbatt")
                continue;
            heat_ = values.value(0);
            waiting_ = false;
        }
    }
    if (!waiting_ && loop_)
        loop_->quit();
}

} // namespace kvlmanager
