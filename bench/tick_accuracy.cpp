// Tick accuracy: TSVATimer, a precise QTimer and a bare clock_nanosleep
// thread (the floor) tick side by side at one period, each with a phase of
// its own (started a quarter period apart), all delivering to this Qt main
// thread except the floor, which stamps its own wake-ups. Phases: idle, two CPU-bound processes, main-thread stalls of 3.5
// periods; then each source alone (for its CPU cost) and everything paused
// (for wake-ups that should not happen). See bench/README.md.
//
// Threading: everything here runs on the main thread except the floor
// thread and the load processes (tick_sources.h).

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "bench/proc_stats.h"
#include "bench/tick_sources.h"
#include "bench/tick_stats.h"

#include "components/SVATimer.h"
#include "platform/MainThread.h"
#include "platform/Thread.h"

namespace bench {
namespace {

constexpr Ns kMs = 1'000'000;
constexpr Ns kSec = 1'000'000'000;
constexpr Ns kGrace = 50 * kMs;        // missed ticks must arrive this soon after a stall
constexpr std::int64_t kStallEvery = 10;  // periods from one stall to the next
constexpr std::int64_t kMinPeriods = 200;

struct Options {
    const char* mode = "quick";
    Ns period = 20 * kMs;
    Ns duration = 60 * kSec;
};

enum Src { kOurs, kQt, kFloor, kSources };
constexpr const char* kSrcName[kSources] = {"TSVATimer", "QTimer", "floor"};
// Side by side, each source's phase in quarter periods after the first
// start: TSVATimer and QTimer deliver on the same main thread, and at the
// same instants one of them would wait for the other's delivery.
constexpr Ns kPhaseQuarters[kSources] = {0, 2, 1};
constexpr int kStartOrder[kSources] = {kOurs, kFloor, kQt};
// Our threads' wake-ups per tick that the tick path needs: one at the
// deadline, one when the main thread has taken the tick.
constexpr std::int64_t kWakeupsPerTickGoal = 2;
// The edges of a run, which no tick pays for. Enabling: the worker wakes for
// the event and again for the resume that follows it, and the timer
// service's thread wakes for the new deadline. Pausing: the service's thread
// wakes once more, at the next period, to kill the timer.
constexpr std::int64_t kEnableWakeupsGoal = 3;
constexpr std::int64_t kPauseWakeupsGoal = 1;

void Usage() {
    std::fprintf(stderr,
                 "usage: tick_accuracy [--quick | --long] [--period-ms N] [--seconds N]\n"
                 "  --quick        20 ms period for 60 s (default)\n"
                 "  --long         1000 ms period for 3600 s unless --seconds says otherwise\n"
                 "  --period-ms N  tick period, 1..10000 ms\n"
                 "  --seconds N    whole run; at least %lld periods\n",
                 static_cast<long long>(kMinPeriods));
}

bool ParseNumber(const char* text, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && out >= lo && out <= hi;
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options o;
    std::optional<long long> period, seconds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long long value = 0;
        const bool hasValue = i + 1 < argc;
        if (arg == "--quick") {
            o = Options{};
        } else if (arg == "--long") {
            o = Options{"long", 1000 * kMs, 3600 * kSec};
        } else if (arg == "--period-ms" && hasValue && ParseNumber(argv[++i], 1, 10'000, value)) {
            period = value;
        } else if (arg == "--seconds" && hasValue && ParseNumber(argv[++i], 1, 10'000'000, value)) {
            seconds = value;
        } else {
            return std::nullopt;
        }
    }
    if (period) o.period = *period * kMs;
    if (seconds) o.duration = *seconds * kSec;
    if (o.duration / o.period < kMinPeriods) return std::nullopt;
    return o;
}

double ToMs(Ns t) { return static_cast<double>(t) / 1e6; }

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Deliveries of one source.
struct Track {
    Schedule schedule;          // the side-by-side run's, in the source's own phase
    std::vector<Ns> main;       // the side-by-side run
    std::vector<Ns> alone;      // the run on its own
    std::vector<Ns> afterStop;  // anything delivered once stopped: a fault
    Schedule aloneSchedule;
    Window aloneWindow;
    std::vector<Ns>* sink = nullptr;
    void Deliver() {
        if (sink != nullptr) sink->push_back(Now());
    }
};

struct Phase {
    std::string name;
    Window window;
    Ns cpu = 0;
    std::vector<ThreadSample> threads;  // what each thread did in the phase
};

// A stretch measured apart from the phases: the tick path in the middle of a
// phase, or one edge (enabling, pausing) with no tick in it.
struct Span {
    Window window;
    std::vector<ThreadSample> start;    // the sample at window.from
    std::vector<ThreadSample> threads;  // what each thread did in the span
    void Open() {
        window.from = Now();
        start = SampleThreads();
    }
    void Close() {
        threads = Diff(start, SampleThreads());
        window.to = Now();
    }
};

class Bench {
public:
    explicit Bench(Options options);
    ~Bench();
    void Run();
    void Report() const;

private:
    // Sources.
    void Start(int src, Schedule schedule, std::vector<Ns>* sink);
    void Stop(int src);
    void StartFloor(Schedule schedule, std::size_t capacity, std::vector<Ns>* sink);
    void JoinFloor();
    void InstallHandOff();
    void CreateOurs();

    // Time line.
    // A moment in period k when no source is due: three quarters of a
    // period after the first start's due instant.
    Ns Quiet(std::int64_t k) const { return main_.Due(k) + options_.period * 3 / 4; }
    void Plan();
    void PlanStalls(std::int64_t from, std::int64_t to);
    std::int64_t PlanAlone(int src, std::int64_t at, std::int64_t periods);
    void StartMain();
    void StopMain();
    void Stall(Ns start, Ns length);
    void At(Ns when, std::function<void()> what);
    void Arm();
    void Fire();
    void Begin(std::string name);
    void End();
    void PlanSpan(Span* span, Ns from, Ns to);
    void PlanEdges(std::int64_t at);

    // Report.
    void PrintHeader() const;
    void PrintLateness() const;
    void PrintCounts() const;
    void PrintStalls() const;
    void PrintCpu() const;
    void PrintThreads() const;
    void PrintWakeupsPerTick() const;
    double OurWakeupsPerTick(const Phase& phase, std::size_t ticks, std::int64_t* wakeups) const;
    std::int64_t OurWakeups(const std::vector<ThreadSample>& threads) const;
    std::size_t TicksIn(int src, const Phase& phase) const;
    void PrintGoals() const;
    void PrintLatenessGoals(const char* how, const Spread* s) const;
    void PrintPausedGoal() const;
    void PrintWakeupGoals() const;
    void PrintSampleGoal() const;
    CountCheck CheckIn(int src, const std::string& phase) const;
    std::size_t SamplesOff(int src) const;
    const Phase* FindPhase(const std::string& name) const;
    const char* Role(pid_t tid) const;

    Options options_;
    Schedule main_;
    Ns stopTime_ = 0;
    Window stallPhase_;
    Track tracks_[kSources];
    Ns startOffset_[kSources] = {};
    QTimer qtimer_;
    FloorSource floor_;
    std::vector<Ns>* floorSink_ = nullptr;
    CpuLoad load_;
    std::unique_ptr<components::TSVATimer> ours_;
    std::string oursPriority_;
    std::vector<Window> stalls_;
    std::vector<Phase> phases_;
    Phase open_;
    Span openSpan_;  // open_'s window and threads while it runs
    Span idlePath_, alonePath_, enableEdge_, pauseEdge_;
    std::vector<Ns> edgeTicks_;
    std::set<pid_t> floorTids_;
    std::multimap<Ns, std::function<void()>> agenda_;
    QTimer agendaTimer_;
    std::string loadBefore_, loadAfter_;
};

Bench::Bench(Options options) : options_(options) {
    qtimer_.setTimerType(Qt::PreciseTimer);
    qtimer_.setInterval(static_cast<int>(options_.period / kMs));
    QObject::connect(&qtimer_, &QTimer::timeout, [this] { tracks_[kQt].Deliver(); });
    agendaTimer_.setTimerType(Qt::PreciseTimer);
    agendaTimer_.setSingleShot(true);
    QObject::connect(&agendaTimer_, &QTimer::timeout, [this] { Fire(); });
    InstallHandOff();
    CreateOurs();
}

Bench::~Bench() {
    ours_.reset();
    platform::SetMainThreadWakeHandler({});
}

// The hand-off's wake handler only posts; the queued call and the loop going
// idle run what is pending.
void Bench::InstallHandOff() {
    platform::BindMainThread();
    QCoreApplication* app = QCoreApplication::instance();
    platform::SetMainThreadWakeHandler([app] {
        QMetaObject::invokeMethod(app, [] { platform::RunPendingHandOffs(); }, Qt::QueuedConnection);
    });
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     [] { platform::RunPendingHandOffs(); });
}

void Bench::CreateOurs() {
    ours_ = std::make_unique<components::TSVATimer>(nullptr);
    ours_->SetInterval(static_cast<std::uint32_t>(options_.period / kMs));
    ours_->SetOnTimer([this](platform::TComponent*) { tracks_[kOurs].Deliver(); });
    // As the clock's window does. Without the right to raise a priority the
    // worker keeps its level, silently or with an error.
    try {
        ours_->SetThreadPriority(platform::TThreadPriority::tpHigher);
        const bool raised = ours_->ThreadPriority() == platform::TThreadPriority::tpHigher;
        oursPriority_ = raised ? "tpHigher" : "tpHigher refused by the system, worker at its old level";
    } catch (const platform::EThread& e) {
        oursPriority_ = std::string("tpHigher refused (") + e.what() + ")";
    }
}

void Bench::Start(int src, Schedule schedule, std::vector<Ns>* sink) {
    const std::size_t capacity =
        static_cast<std::size_t>(options_.duration / options_.period) + 64;
    sink->reserve(capacity);
    tracks_[src].sink = sink;
    if (src == kOurs) ours_->SetEnabled(true);
    if (src == kQt) qtimer_.start();
    if (src == kFloor) StartFloor(schedule, capacity, sink);
}

void Bench::StartFloor(Schedule schedule, std::size_t capacity, std::vector<Ns>* sink) {
    JoinFloor();
    floorSink_ = sink;
    floor_.Start(schedule, capacity);
}

// The floor thread ends at its first deadline after a stop request; its
// stamps are complete only then.
void Bench::JoinFloor() {
    floor_.Join();
    if (floor_.Tid() != 0) floorTids_.insert(floor_.Tid());
    if (floorSink_ != nullptr) *floorSink_ = floor_.Stamps();
    floorSink_ = nullptr;
}

void Bench::Stop(int src) {
    if (src == kOurs) ours_->SetEnabled(false);
    if (src == kQt) qtimer_.stop();
    if (src == kFloor) floor_.RequestStop();
    if (src != kFloor) tracks_[src].sink = &tracks_[src].afterStop;
}

void Bench::At(Ns when, std::function<void()> what) { agenda_.emplace(when, std::move(what)); }

void Bench::Arm() {
    if (agenda_.empty()) {
        QCoreApplication::quit();
        return;
    }
    const Ns wait = std::max<Ns>(0, agenda_.begin()->first - Now());
    agendaTimer_.start(static_cast<int>(wait / kMs));
}

void Bench::Fire() {
    while (!agenda_.empty() && agenda_.begin()->first <= Now() + 3 * kMs / 2) {
        const auto what = std::move(agenda_.begin()->second);
        agenda_.erase(agenda_.begin());
        what();
    }
    Arm();
}

void Bench::Begin(std::string name) {
    open_ = Phase{std::move(name), {}, ProcessCpuNs(), {}};
    openSpan_.Open();
}

void Bench::End() {
    openSpan_.Close();
    open_.window = openSpan_.window;
    open_.cpu = ProcessCpuNs() - open_.cpu;
    open_.threads = openSpan_.threads;
    phases_.push_back(open_);
}

// Samples our threads at `from` and `to`; both should fall midway between two
// of TSVATimer's due instants, where its threads sleep.
void Bench::PlanSpan(Span* span, Ns from, Ns to) {
    At(from, [span] { span->Open(); });
    At(to, [span] { span->Close(); });
}

// Enables TSVATimer alone at a quiet moment and samples half a period later,
// before its first tick; disables it half a period after a tick and samples
// three periods later, when the timer has died at its next period.
void Bench::PlanEdges(std::int64_t at) {
    const Ns half = options_.period / 2;
    At(Quiet(at), [this] {
        enableEdge_.Open();
        Start(kOurs, Schedule{Now(), options_.period}, &edgeTicks_);
    });
    At(Quiet(at) + half, [this] { enableEdge_.Close(); });
    At(Quiet(at + 3) + half, [this] {
        pauseEdge_.Open();
        Stop(kOurs);
    });
    At(Quiet(at + 6) + half, [this] { pauseEdge_.Close(); });
}

void Bench::Stall(Ns start, Ns length) {
    SleepUntil(start);
    const Ns from = Now();
    SleepUntil(from + length);
    stalls_.push_back({from, Now()});
}

void Bench::StartMain() {
    loadBefore_ = LoadAverage();
    Begin("idle");
    main_ = Schedule{Now(), options_.period};
    for (const int src : kStartOrder) {
        SleepUntil(main_.t0 + kPhaseQuarters[src] * options_.period / 4);
        Track& track = tracks_[src];
        track.schedule = Schedule{Now(), options_.period};
        Start(src, track.schedule, &track.main);
        startOffset_[src] = Now() - track.schedule.t0;
    }
}

void Bench::StopMain() {
    End();
    for (int src = 0; src < kSources; ++src) Stop(src);
    stopTime_ = Now();
}

void Bench::PlanStalls(std::int64_t from, std::int64_t to) {
    const Ns length = options_.period * 7 / 2;
    for (std::int64_t k = from + 2; k + kStallEvery <= to; k += kStallEvery) {
        const Ns start = main_.Due(k) + options_.period / 4;
        At(start - 2 * kMs, [this, start, length] { Stall(start, length); });
    }
}

std::int64_t Bench::PlanAlone(int src, std::int64_t at, std::int64_t periods) {
    At(Quiet(at), [this, src] {
        JoinFloor();
        Begin(std::string(kSrcName[src]) + " only");
        Track& track = tracks_[src];
        track.aloneSchedule = Schedule{Now(), options_.period};
        track.aloneWindow.from = track.aloneSchedule.t0;
        Start(src, track.aloneSchedule, &track.alone);
    });
    At(Quiet(at + periods), [this, src] {
        End();
        Stop(src);
        tracks_[src].aloneWindow.to = Now();
    });
    return at + periods + 2;
}

// Side by side: idle 35 %, load 15 %, stalls 15 %; then each source alone
// for 9 %, with two periods between, and paused for 8 %.
void Bench::Plan() {
    const std::int64_t k = options_.duration / options_.period;
    const std::int64_t loadAt = k * 35 / 100, stallAt = k * 50 / 100, stopAt = k * 65 / 100;
    const Ns half = options_.period / 2;
    // TSVATimer is due at main_.Due(k) side by side.
    PlanSpan(&idlePath_, main_.Due(2) + half, main_.Due(loadAt - 1) + half);
    At(Quiet(loadAt), [this, stallAt] {
        End();
        Begin("load");
        load_.Start(2, Quiet(stallAt) + kSec);
    });
    At(Quiet(stallAt), [this] {
        load_.Stop();
        End();
        Begin("stall");
        stallPhase_.from = Now();
    });
    PlanStalls(stallAt, stopAt);
    At(Quiet(stopAt), [this] {
        stallPhase_.to = Now();
        StopMain();
    });
    std::int64_t at = stopAt + 2;
    // Alone, TSVATimer starts at Quiet(at) and is due at Quiet(at + n).
    PlanSpan(&alonePath_, Quiet(at + 2) + half, Quiet(at + k * 9 / 100 - 1) + half);
    for (int src = 0; src < kSources; ++src) at = PlanAlone(src, at, k * 9 / 100);
    At(Quiet(at), [this] {
        JoinFloor();
        Begin("paused");
    });
    at += k * 8 / 100;
    At(Quiet(at), [this] {
        End();
        loadAfter_ = LoadAverage();
    });
    PlanEdges(at + 2);
}

void Bench::Run() {
    std::printf("running %s: period %.0f ms for %.0f s ...\n", options_.mode, ToMs(options_.period),
                static_cast<double>(options_.duration) / kSec);
    std::fflush(stdout);
    StartMain();
    Plan();
    Arm();
    QCoreApplication::exec();
    for (int src = 0; src < kSources; ++src) Stop(src);
    JoinFloor();
}

const Phase* Bench::FindPhase(const std::string& name) const {
    for (const Phase& phase : phases_) {
        if (phase.name == name) return &phase;
    }
    return nullptr;
}

// A QCoreApplication starts no thread of its own, so every thread but the
// main thread and the floor belongs to TSVATimer and the platform beneath it.
const char* Bench::Role(pid_t tid) const {
    if (tid == getpid()) return "main";
    if (floorTids_.count(tid) != 0) return "floor";
    return "ours";
}

void Bench::PrintHeader() const {
    std::printf("\n== tick accuracy, %s mode: period %.0f ms, %.0f s ==\n", options_.mode,
                ToMs(options_.period), static_cast<double>(options_.duration) / kSec);
    std::printf("Qt %s, event dispatcher %s, %u CPUs, load average before %s, after %s\n",
                qVersion(), QAbstractEventDispatcher::instance()->metaObject()->className(),
                std::thread::hardware_concurrency(), loadBefore_.c_str(), loadAfter_.c_str());
    std::printf("TSVATimer worker priority: %s\n", oursPriority_.c_str());
    std::printf("side by side, each source's phase after the first start (ms):");
    for (int src = 0; src < kSources; ++src) {
        std::printf("  %s %.3f", kSrcName[src], ToMs(tracks_[src].schedule.t0 - main_.t0));
    }
    std::printf("\nstart calls returned after the source's own t0 (ms):");
    for (int src = 0; src < kSources; ++src) {
        std::printf("  %s %.3f", kSrcName[src], ToMs(startOffset_[src]));
    }
    std::printf("\n");
}

void PrintSpreadRow(const char* phase, const char* source, const Spread& s) {
    std::printf("%-8s %-10s %6zu %8.3f %8.3f %8.3f %8.3f\n", phase, source, s.n, ToMs(s.min),
                ToMs(s.p50), ToMs(s.p99), ToMs(s.max));
}

void Bench::PrintLateness() const {
    std::printf("\nlateness, ms: delivery minus (t0 + k x period), nearest-rank percentiles\n");
    std::printf("%-8s %-10s %6s %8s %8s %8s %8s\n", "phase", "source", "ticks", "min", "p50", "p99",
                "max");
    for (const char* name : {"idle", "load", "stall"}) {
        const Phase* phase = FindPhase(name);
        for (int src = 0; src < kSources && phase != nullptr; ++src) {
            PrintSpreadRow(name, kSrcName[src], Lateness(tracks_[src].main, tracks_[src].schedule, phase->window));
        }
    }
    for (int src = 0; src < kSources; ++src) {
        const Track& t = tracks_[src];
        PrintSpreadRow("alone", kSrcName[src], Lateness(t.alone, t.aloneSchedule, t.aloneWindow));
    }
}

std::vector<Window> Widen(const std::vector<Window>& windows, Ns after) {
    std::vector<Window> out = windows;
    for (Window& w : out) w.to += after;
    return out;
}

CountCheck Bench::CheckIn(int src, const std::string& phase) const {
    const Phase* p = FindPhase(phase);
    const Window window = p == nullptr ? Window{} : p->window;
    return CheckCounts(tracks_[src].main, tracks_[src].schedule, window, Widen(stalls_, kGrace));
}

void Bench::PrintCounts() const {
    std::printf("\ntick counts, side by side: %lld ticks due at the stop\n",
                static_cast<long long>(tracks_[kOurs].schedule.DueBy(stopTime_)));
    std::printf("%-10s %9s %6s %6s %9s %9s %6s  %-13s %-13s %-13s\n", "source", "delivered", "missed",
                "extra", "first ms", "drift ms", "after", "idle", "load", "stall");
    for (int src = 0; src < kSources; ++src) {
        const std::vector<Ns>& stamps = tracks_[src].main;
        const Schedule& schedule = tracks_[src].schedule;
        const std::int64_t error = CountError(stamps, schedule, stopTime_);
        const std::int64_t n = static_cast<std::int64_t>(stamps.size());
        const Ns first = n == 0 ? 0 : stamps.front() - schedule.Due(1);
        const Ns drift = n == 0 ? 0 : stamps.back() - schedule.Due(n);
        std::printf("%-10s %9lld %6lld %6lld %9.3f %9.3f %6zu", kSrcName[src], static_cast<long long>(n),
                    static_cast<long long>(std::max<std::int64_t>(0, -error)),
                    static_cast<long long>(std::max<std::int64_t>(0, error)), ToMs(first), ToMs(drift),
                    tracks_[src].afterStop.size());
        for (const char* phase : {"idle", "load", "stall"}) {
            const CountCheck c = CheckIn(src, phase);
            char cell[32];
            std::snprintf(cell, sizeof cell, "%zu/%zu of %zu", c.behind, c.ahead, c.samples);
            std::printf("  %-13s", cell);
        }
        std::printf("\n");
    }
    std::printf("(missed/extra: count at the stop; first: lateness of the first tick, which sets the phase;\n"
                " drift: lateness of the last tick; after: deliveries once stopped; idle/load/stall: samples\n"
                " in the middle of each period with fewer/more ticks than due, stalls + 50 ms left out)\n");
}

std::string MsOrDash(const Spread& s, Ns value) {
    if (s.n == 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f ms", ToMs(value));
    return text;
}

StallRecovery Recovery(const std::vector<Ns>& stamps, const Schedule& s,
                       const std::vector<Window>& stalls, Ns horizon) {
    return RecoveryAfterStalls(stamps, s, stalls, kGrace, horizon);
}

void Bench::PrintStalls() const {
    const Spread lengths = SpreadOf([this] {
        std::vector<Ns> v;
        for (const Window& w : stalls_) v.push_back(w.to - w.from);
        return v;
    }());
    std::printf("\nmain-thread stalls: %zu, length p50 %.3f ms, max %.3f ms\n", stalls_.size(),
                ToMs(lengths.p50), ToMs(lengths.max));
    std::printf("%-10s %14s %8s %11s %14s %12s\n", "source", "all in 50 ms", "never", "ticks lost",
                "catch-up p50", "catch-up max");
    for (int src = 0; src < kSources; ++src) {
        const StallRecovery r = Recovery(tracks_[src].main, tracks_[src].schedule, stalls_, stallPhase_.to);
        std::printf("%-10s %8zu / %-3zu %8zu %11lld %14s %12s\n", kSrcName[src], r.inTime, r.stalls,
                    r.neverCaught, static_cast<long long>(r.ticksLost), MsOrDash(r.catchUp, r.catchUp.p50).c_str(),
                    MsOrDash(r.catchUp, r.catchUp.max).c_str());
    }
    std::printf("(catch-up: stall end to the last tick due by then; never: count still short when the\n"
                " next stall began; ticks lost: shortfall 50 ms after each stall, summed)\n");
}

void Bench::PrintCpu() const {
    std::printf("\nprocess CPU\n%-18s %8s %10s %12s %8s\n", "phase", "seconds", "CPU ms",
                "CPU s/hour", "% CPU");
    for (const Phase& p : phases_) {
        const double seconds = static_cast<double>(p.window.to - p.window.from) / kSec;
        const double cpuSeconds = static_cast<double>(p.cpu) / kSec;
        std::printf("%-18s %8.1f %10.2f %12.2f %8.3f\n", p.name.c_str(), seconds, cpuSeconds * 1e3,
                    cpuSeconds / seconds * 3600, cpuSeconds / seconds * 100);
    }
}

void Bench::PrintThreads() const {
    std::map<pid_t, ThreadSample> seen;
    for (const Phase& p : phases_) {
        for (const ThreadSample& t : p.threads) seen[t.tid] = t;
    }
    std::printf("\nwake-ups per second (voluntary context switches) per thread and phase\n");
    std::printf("%-7s %-6s %-15s %4s", "tid", "role", "name", "nice");
    for (const Phase& p : phases_) std::printf(" %14.14s", p.name.c_str());
    std::printf("\n");
    for (const auto& [tid, info] : seen) {
        std::printf("%-7d %-6s %-15s %4d", tid, Role(tid), info.name.c_str(), info.nice);
        for (const Phase& p : phases_) {
            const double seconds = static_cast<double>(p.window.to - p.window.from) / kSec;
            double rate = -1;
            for (const ThreadSample& t : p.threads) {
                if (t.tid == tid) rate = static_cast<double>(t.voluntary) / seconds;
            }
            rate < 0 ? std::printf(" %14s", "-") : std::printf(" %14.2f", rate);
        }
        std::printf("\n");
    }
}

// TSVATimer's deliveries in the phase: the side-by-side record, or the one
// of its run alone.
std::size_t Bench::TicksIn(int src, const Phase& phase) const {
    const Track& t = tracks_[src];
    const std::vector<Ns>& stamps = phase.name == std::string(kSrcName[src]) + " only" ? t.alone : t.main;
    std::size_t n = 0;
    for (const Ns stamp : stamps) n += phase.window.Contains(stamp) ? 1 : 0;
    return n;
}

std::int64_t Bench::OurWakeups(const std::vector<ThreadSample>& threads) const {
    std::int64_t sum = 0;
    for (const ThreadSample& t : threads) {
        if (std::strcmp(Role(t.tid), "ours") == 0) sum += t.voluntary;
    }
    return sum;
}

// Wake-ups of our threads in the phase per TSVATimer tick delivered in it.
double Bench::OurWakeupsPerTick(const Phase& phase, std::size_t ticks, std::int64_t* wakeups) const {
    const std::int64_t sum = OurWakeups(phase.threads);
    if (wakeups != nullptr) *wakeups = sum;
    return ticks == 0 ? 0 : static_cast<double>(sum) / static_cast<double>(ticks);
}

void Bench::PrintWakeupsPerTick() const {
    std::printf("\nwake-ups per TSVATimer tick delivered, per thread and phase (the phases where it ticks)\n");
    std::printf("%-7s %-6s %-15s", "tid", "role", "name");
    std::vector<const Phase*> ticking;
    for (const Phase& p : phases_) {
        if (TicksIn(kOurs, p) != 0) ticking.push_back(&p);
    }
    for (const Phase* p : ticking) std::printf(" %14.14s", p->name.c_str());
    std::printf("\n");
    std::map<pid_t, std::string> seen;
    for (const Phase* p : ticking) {
        for (const ThreadSample& t : p->threads) seen[t.tid] = t.name;
    }
    for (const auto& [tid, name] : seen) {
        std::printf("%-7d %-6s %-15s", tid, Role(tid), name.c_str());
        for (const Phase* p : ticking) {
            double rate = -1;
            for (const ThreadSample& t : p->threads) {
                if (t.tid == tid) rate = static_cast<double>(t.voluntary) / static_cast<double>(TicksIn(kOurs, *p));
            }
            rate < 0 ? std::printf(" %14s", "-") : std::printf(" %14.3f", rate);
        }
        std::printf("\n");
    }
    std::printf("%-30s", "our threads together");
    for (const Phase* p : ticking) std::printf(" %14.3f", OurWakeupsPerTick(*p, TicksIn(kOurs, *p), nullptr));
    std::printf("\n(ours: every thread but the main thread and the floor; the main thread's wake-ups are its\n"
                " event loop's, which QTimer shares side by side)\n");
}

// Goals not met so far: the benchmark's exit status says whether all were.
int goalsNotMet = 0;

const char* Verdict(bool met) {
    if (!met) ++goalsNotMet;
    return met ? "met" : "NOT MET";
}

double Ratio(Ns a, Ns b) { return b == 0 ? 0 : static_cast<double>(a) / static_cast<double>(b); }

void Bench::PrintLatenessGoals(const char* how, const Spread* s) const {
    std::printf("  %s: p50 below QTimer's: %.3f vs %.3f ms (ratio %.2f): %s\n", how, ToMs(s[kOurs].p50),
                ToMs(s[kQt].p50), Ratio(s[kOurs].p50, s[kQt].p50), Verdict(s[kOurs].p50 < s[kQt].p50));
    std::printf("  %s: p99 below QTimer's: %.3f vs %.3f ms (ratio %.2f): %s\n", how, ToMs(s[kOurs].p99),
                ToMs(s[kQt].p99), Ratio(s[kOurs].p99, s[kQt].p99), Verdict(s[kOurs].p99 < s[kQt].p99));
    std::printf("  %s: p99 within 0.3 ms of the floor: %+.3f ms: %s\n", how, ToMs(s[kOurs].p99 - s[kFloor].p99),
                Verdict(s[kOurs].p99 - s[kFloor].p99 <= 3 * kMs / 10));
}

void Bench::PrintGoals() const {
    std::printf("\ngoals\n");
    const Phase* idle = FindPhase("idle");
    Spread side[kSources], alone[kSources];
    for (int src = 0; src < kSources; ++src) {
        const Track& t = tracks_[src];
        side[src] = Lateness(t.main, t.schedule, idle->window);
        alone[src] = Lateness(t.alone, t.aloneSchedule, t.aloneWindow);
    }
    PrintLatenessGoals("idle, side by side", side);
    PrintLatenessGoals("each alone", alone);
    const std::vector<Ns>& stamps = tracks_[kOurs].main;
    const Schedule& schedule = tracks_[kOurs].schedule;
    const std::int64_t error = CountError(stamps, schedule, stopTime_);
    const StallRecovery r = Recovery(stamps, schedule, stalls_, stallPhase_.to);
    std::printf("  no tick lost or doubled: %lld off at the stop, %lld lost in stalls, %zu after stop: %s\n",
                static_cast<long long>(error), static_cast<long long>(r.ticksLost),
                tracks_[kOurs].afterStop.size(),
                Verdict(error == 0 && r.ticksLost == 0 && tracks_[kOurs].afterStop.empty()));
    PrintSampleGoal();
    std::printf("  missed ticks within 50 ms of each stall's end: %zu of %zu: %s\n", r.inTime, r.stalls,
                Verdict(r.inTime == r.stalls));
    PrintWakeupGoals();
    PrintPausedGoal();
}

std::size_t Bench::SamplesOff(int src) const {
    std::size_t off = 0;
    for (const char* phase : {"idle", "load", "stall"}) {
        const CountCheck c = CheckIn(src, phase);
        off += c.behind + c.ahead;
    }
    return off;
}

void Bench::PrintSampleGoal() const {
    std::printf("  count exact at every mid-period sample: %zu samples off (the floor: %zu, QTimer: %zu): %s\n",
                SamplesOff(kOurs), SamplesOff(kFloor), SamplesOff(kQt), Verdict(SamplesOff(kOurs) == 0));
}

// The tick path, in the middle of the idle phase and of TSVATimer's run
// alone: at most two wake-ups of our threads per tick. The edges apart.
void Bench::PrintWakeupGoals() const {
    struct Path {
        const char* how;
        const Span* span;
        const std::vector<Ns>* stamps;
    };
    const Path paths[] = {{"idle, side by side", &idlePath_, &tracks_[kOurs].main},
                          {"alone", &alonePath_, &tracks_[kOurs].alone}};
    for (const auto& [how, span, stamps] : paths) {
        std::int64_t ticks = 0;
        for (const Ns stamp : *stamps) ticks += span->window.Contains(stamp) ? 1 : 0;
        const std::int64_t wakeups = OurWakeups(span->threads);
        std::printf("  %s, tick path: our threads wake at most %lld times per tick: %.3f (%lld in %lld ticks): %s\n",
                    how, static_cast<long long>(kWakeupsPerTickGoal),
                    ticks == 0 ? 0.0 : static_cast<double>(wakeups) / static_cast<double>(ticks),
                    static_cast<long long>(wakeups), static_cast<long long>(ticks),
                    Verdict(ticks > 0 && wakeups <= kWakeupsPerTickGoal * ticks));
    }
    const std::int64_t enabling = OurWakeups(enableEdge_.threads), pausing = OurWakeups(pauseEdge_.threads);
    std::printf("  enabling wakes our threads at most %lld times: %lld: %s\n",
                static_cast<long long>(kEnableWakeupsGoal), static_cast<long long>(enabling),
                Verdict(enableEdge_.window.to != 0 && enabling <= kEnableWakeupsGoal));
    std::printf("  pausing wakes our threads at most %lld time (the kill at the next period): %lld: %s\n",
                static_cast<long long>(kPauseWakeupsGoal), static_cast<long long>(pausing),
                Verdict(pauseEdge_.window.to != 0 && pausing <= kPauseWakeupsGoal));
}

void Bench::PrintPausedGoal() const {
    const Phase* paused = FindPhase("paused");
    std::int64_t wakeups = 0, preemptions = 0, threads = 0;
    for (const ThreadSample& t : paused->threads) {
        if (std::strcmp(Role(t.tid), "ours") != 0) continue;
        ++threads;
        wakeups += t.voluntary;
        preemptions += t.involuntary;
    }
    std::printf("  paused, our %lld threads wake up %lld times (+%lld preemptions) in %.1f s: %s\n",
                static_cast<long long>(threads), static_cast<long long>(wakeups),
                static_cast<long long>(preemptions),
                static_cast<double>(paused->window.to - paused->window.from) / kSec,
                Verdict(wakeups + preemptions == 0));
}

void Bench::Report() const {
    PrintHeader();
    PrintLateness();
    PrintCounts();
    PrintStalls();
    PrintCpu();
    PrintThreads();
    PrintWakeupsPerTick();
    PrintGoals();
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    const std::optional<bench::Options> options = bench::ParseOptions(argc, argv);
    if (!options) {
        bench::Usage();
        return 2;
    }
    QCoreApplication app(argc, argv);
    bench::Bench bench(*options);
    bench.Run();
    bench.Report();
    return bench::goalsNotMet == 0 ? 0 : 1;
}
