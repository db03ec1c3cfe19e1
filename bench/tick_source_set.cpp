#include "bench/tick_source_set.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <string>

#include "platform/MainThread.h"
#include "platform/Thread.h"

namespace bench {

SourceSet::SourceSet(RunRecord& record)
    : record_(record),
      capacity_(static_cast<std::size_t>(record.options.duration / record.options.period) + 64) {
    qtimer_.setTimerType(Qt::PreciseTimer);
    qtimer_.setInterval(static_cast<int>(record_.options.period / kMs));
    QObject::connect(&qtimer_, &QTimer::timeout, [this] { record_.tracks[kQt].Deliver(); });
    InstallHandOff();
    CreateOurs();
}

SourceSet::~SourceSet() {
    ours_.reset();
    platform::SetMainThreadWakeHandler({});
}

// The hand-off's wake handler only posts; the queued call and the loop going
// idle run what is pending.
void SourceSet::InstallHandOff() {
    platform::BindMainThread();
    QCoreApplication* app = QCoreApplication::instance();
    platform::SetMainThreadWakeHandler([app] {
        QMetaObject::invokeMethod(app, [] { platform::RunPendingHandOffs(); }, Qt::QueuedConnection);
    });
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     [] { platform::RunPendingHandOffs(); });
}

void SourceSet::CreateOurs() {
    ours_ = std::make_unique<components::TSVATimer>(nullptr);
    ours_->SetInterval(static_cast<std::uint32_t>(record_.options.period / kMs));
    ours_->SetOnTimer([this](platform::TComponent*) { record_.tracks[kOurs].Deliver(); });
    // As the clock's window does. Without the right to raise a priority the
    // worker keeps its level, silently or with an error.
    try {
        ours_->SetThreadPriority(platform::TThreadPriority::tpHigher);
        const bool raised = ours_->ThreadPriority() == platform::TThreadPriority::tpHigher;
        record_.oursPriority = raised ? "tpHigher" : "tpHigher refused by the system, worker at its old level";
    } catch (const platform::EThread& e) {
        record_.oursPriority = std::string("tpHigher refused (") + e.what() + ")";
    }
}

void SourceSet::Start(int src, Schedule schedule, std::vector<Ns>* sink) {
    sink->reserve(capacity_);
    record_.tracks[src].sink = sink;
    if (src == kOurs) ours_->SetEnabled(true);
    if (src == kQt) qtimer_.start();
    if (src == kFloor) StartFloor(schedule, sink);
}

void SourceSet::StartFloor(Schedule schedule, std::vector<Ns>* sink) {
    JoinFloor();
    floorSink_ = sink;
    floor_.Start(schedule, capacity_);
}

void SourceSet::JoinFloor() {
    floor_.Join();
    if (floor_.Tid() != 0) record_.floorTids.insert(floor_.Tid());
    if (floorSink_ != nullptr) *floorSink_ = floor_.Stamps();
    floorSink_ = nullptr;
}

void SourceSet::Stop(int src) {
    if (src == kOurs) ours_->SetEnabled(false);
    if (src == kQt) qtimer_.stop();
    if (src == kFloor) floor_.RequestStop();
    if (src != kFloor) record_.tracks[src].sink = &record_.tracks[src].afterStop;
}

}  // namespace bench
