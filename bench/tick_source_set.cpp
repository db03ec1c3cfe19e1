// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "bench/tick_source_set.h"

#include <string>

#include "platform/Thread.h"

namespace bench {

SourceSet::SourceSet(RunRecord& record)
    : record_(record),
      capacity_(static_cast<std::size_t>(record.options.duration / record.options.period) + 64),
      loopTimer_(record.options.period, [this] { record_.tracks[kLoop].Deliver(); }) {
    CreateOurs();
}

SourceSet::~SourceSet() = default;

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
    if (src == kLoop) loopTimer_.Start();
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
    if (src == kLoop) loopTimer_.Stop();
    if (src == kFloor) floor_.RequestStop();
    if (src != kFloor) record_.tracks[src].sink = &record_.tracks[src].afterStop;
}

}  // namespace bench
