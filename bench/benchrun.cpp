/*
 * Runs the transfer for the benchmark and measures it. BenchSession owns a Session with its
 * services and opens Orva by building the command line that the session parses from an OrvaTarget;
 * run() then wraps each real transfer step in a TimedStep and lets RunDriver execute them
 * unattended through a SilentFront. Each TimedStep snapshots both connections' statement counters,
 * process CPU, server CPU and the clock around its step, and appends a StepMeasure to the
 * RunMeasure being filled; run() adds the whole run's time, CPU and memory. open() must succeed
 * before run(), since the steps are built there, and setReadOnly only affects a later open().
 */
#include "bench/benchrun.h"
#include "app/transfersteps.h"
#include "bench/memory.h"
#include "bench/replay.h"
#include "services/consoleoperator.h"
#include "services/sharedservices.h"
#include "session/session.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <functional>

namespace {

// The run's front with nobody watching: every kind ticked, nothing shown.
class SilentFront : public RunFront
{
public:
    // Every kind ticked means the driver runs all steps, and the remaining overrides make the
    // progress window and report do nothing.
    bool isTicked(TransferKind) const override { return true; }
    void setMainEnabled(bool) override {}
    void showProgressWindow() override {}
    void hideProgressWindow() override {}
    void unloadProgressWindow() override {}
    void showReport(const RunReport &) override {}
};

// Records read and writes made by the step of kind, from the pass counters.
std::pair<qint64, qint64> countersOf(TransferKind kind, const RunCounters &c)
{
    switch (kind) {
    case TransferKind::Articulos:
        return {c.CantArt, c.CantArtAct};
    case TransferKind::Clientes:
        return {c.CantCli, c.CantCliAct};
    case TransferKind::Ventas:
        return {c.CantVen, c.CantVenAct};
    case TransferKind::Remitos:
        return {c.CantRM, c.CantRMAct};
    }
    // Reached only for a kind outside the four cases.
    return {0, 0};
}

StatementCounts operator-(const StatementCounts &a, const StatementCounts &b)
{
    // Subtracts two counter snapshots field by field, giving the statements issued between them.
    return {a.reads - b.reads,
            a.writes - b.writes,
            a.transactions - b.transactions,
            a.savepoints - b.savepoints,
            a.preparations - b.preparations,
            a.carried - b.carried};
}

// A real step, timed. A step that ends by a cancel or an error records nothing.
class TimedStep : public TransferStep
{
public:
    // step is not owned; out points into the RunMeasure being filled, so the TimedStep must not
    // outlive it; serverCpu returns a negative value when the server's CPU is not measured.
    TimedStep(TransferKind kind, TransferStep *step, std::vector<StepMeasure> *out, std::function<double()> serverCpu)
        : m_kind(kind), m_step(step), m_out(out), m_serverCpu(std::move(serverCpu))
    {}

    void run(RunContext &context) override
    {
        const StatementCounts orva = context.orva().counts();
        const StatementCounts ktz = context.source.counts();
        const double cpu = cpuSeconds();
        // Every snapshot is taken before the timer starts, so their own cost is not timed.
        const double serverCpu = m_serverCpu();
        QElapsedTimer timer;
        timer.start();
        m_step->run(context);
        StepMeasure m;
        m.seconds = double(timer.nsecsElapsed()) / 1e9;
        m.cpuSeconds = cpuSeconds() - cpu;
        // Left at its default when unmeasured, which main prints as "-".
        if (serverCpu >= 0)
            m.serverCpuSeconds = m_serverCpu() - serverCpu;
        m.name = transferStepName(m_kind);
        std::tie(m.read, m.written) = countersOf(m_kind, context.counters);
        m.peakKb = peakResidentKb();
        // The Orva and KTZ connections are counted separately, giving per-document round trips to
        // each.
        m.orva = context.orva().counts() - orva;
        m.ktz = context.source.counts() - ktz;
        m_out->push_back(m);
    }

private:
    TransferKind m_kind;
    TransferStep *m_step;
    std::vector<StepMeasure> *m_out;
    std::function<double()> m_serverCpu;
};

} // namespace

QString OrvaTarget::describe() const
{
    // For example "PostgreSQL localhost:5432/orva" or "SQLite /tmp/x/orva.db (WAL, synchronous
    // NORMAL)".
    if (postgresql)
        return QStringLiteral("PostgreSQL %1:%2/%3").arg(host).arg(port).arg(database);
    return QStringLiteral("SQLite %1 (%2)")
        .arg(path,
             journal == SqliteJournal::WriteAheadLog ? QStringLiteral("WAL, synchronous NORMAL")
                                                     : QStringLiteral("rollback journal, synchronous FULL"));
}

const StepMeasure *RunMeasure::step(const char *name) const
{
    // Linear search by step name; nullptr when the step never recorded, as after a cancel or an
    // error.
    for (const StepMeasure &s : steps)
        if (s.name == QLatin1String(name))
            return &s;
    return nullptr;
}

struct BenchSession::Parts
{
    QString folder;
    OrvaTarget orva;
    SharedServices services;
    // Members are initialised in declaration order, so session, console and context come after the
    // services and session they are built from.
    Session session{services};
    ConsoleOperator console{services.log};
    RunContext context{session};
    std::unique_ptr<TransferSteps> steps;
    SilentFront front;
    std::unique_ptr<WriteRecorder> recorder;
    double openSeconds = 0;
    bool readOnly = false;
    // Zero means there is no server process to measure, which makes serverCpuSeconds return -1.
    long serverPid = 0; // the PostgreSQL server's process serving Orva
};

BenchSession::BenchSession(const QString &folder, const OrvaTarget &orva) : d(std::make_unique<Parts>())
{
    d->folder = folder;
    d->orva = orva;
}

BenchSession::~BenchSession() = default;

bool BenchSession::open(QString *error)
{
    QElapsedTimer timer;
    timer.start();
    d->session.programFolder = d->folder + QLatin1Char('/');
    d->services.log.open(logPath());
    d->services.setOperator(&d->console);
    ServerSettings settings;
    settings.sqliteJournal = d->orva.journal;
    // The session reads its settings from "@Key=Value;" pairs; SQLite needs only the file as
    // DbName.
    QString commandLine = QStringLiteral("@ParametroAdicional=DesdeTimer;");
    if (d->orva.postgresql) {
        settings.driver = QStringLiteral("QPSQL");
        settings.dialect = SqlDialect::PostgreSql;
        settings.port = d->orva.port;
        commandLine += QStringLiteral("@Server=%1;@DbName=%2;@Usuario=%3;@Password=%4;")
                           .arg(d->orva.host, d->orva.database, d->orva.user, d->orva.password);
    } else {
        commandLine += QStringLiteral("@DbName=") + d->orva.path + QLatin1Char(';');
    }
    d->services.session.setServerSettings(settings);
    // Takes the value setReadOnly stored, which is why that call must come before open().
    d->services.session.setReadOnly(d->readOnly);
    QString connectionText;
    if (!d->session.IniciaSesion(connectionText, commandLine)) {
        *error = d->services.session.openError();
        return false;
    }
    d->steps = std::make_unique<TransferSteps>(d->session);
    if (d->orva.postgresql) {
        // Asks PostgreSQL for the backend process serving this connection, so its CPU can be read
        // during steps.
        QSqlQuery q(d->services.session.connection().database());
        if (q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next())
            d->serverPid = q.value(0).toLongLong();
    }
    // Covers the log, the connection and the construction of the steps.
    d->openSeconds = double(timer.nsecsElapsed()) / 1e9;
    return true;
}

void BenchSession::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
}

Session &BenchSession::session()
{
    return d->session;
}

StatementCounts BenchSession::orvaCounts() const
{
    return d->services.session.connection().counts();
}

double BenchSession::openSeconds() const
{
    return d->openSeconds;
}

RunMeasure BenchSession::run()
{
    RunMeasure measure;
    // Indexed by kind, so each TimedStep at index k wraps the real step of the same kind; timed
    // owns the wrappers until the run ends.
    const RunDriver::Steps real = d->steps->steps();
    std::vector<std::unique_ptr<TimedStep>> timed;
    RunDriver::Steps steps{};
    for (int k = 0; k < TransferKindCount; ++k) {
        timed.push_back(std::make_unique<TimedStep>(TransferKind(k), real[k], &measure.steps,
                                                    [this] { return serverCpuSeconds(); }));
        steps[k] = timed.back().get();
    }
    RunDriver driver(d->context, d->front, steps);
    driver.unattended = true;

    // After a reset the peak starts at the resident memory now.
    measure.peakOfRun = resetPeakResident();
    // When the reset works the peak now equals the current resident memory, so reading the peak
    // gives the start; otherwise the peak covers the whole process and the current resident memory
    // is the start.
    measure.startKb = measure.peakOfRun ? peakResidentKb() : residentKb();
    const double cpu = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    measure.outcome = driver.cmdActualizar_Click();
    measure.seconds = double(timer.nsecsElapsed()) / 1e9;
    measure.cpuSeconds = cpuSeconds() - cpu;
    measure.peakKb = peakResidentKb();
    return measure;
}

void BenchSession::forgetDates()
{
    // Clears both stored last dates, so the next run starts over the whole month again.
    d->session.GrabaDfg(QStringLiteral("KTZ_ULTIMAFECHA"), QString());
    d->session.GrabaDfg(QStringLiteral("KTZ_ULTIMAFECHAR"), QString());
}

bool BenchSession::recordWrites(const QString &path)
{
    Connection &orva = d->services.session.connection();
    // Detaches the callback before destroying the recorder it points to, then stops there for an
    // empty path.
    orva.onWritten = nullptr;
    d->recorder.reset();
    if (path.isEmpty())
        return true;
    d->recorder = std::make_unique<WriteRecorder>(path);
    if (!d->recorder->isOpen())
        return false;
    WriteRecorder *recorder = d->recorder.get();
    // The raw pointer stays valid while d->recorder holds the recorder, which lasts until the next
    // recordWrites call.
    orva.onWritten = [recorder](const QString &statement) { recorder->append(statement); };
    return true;
}

double BenchSession::serverCpuSeconds() const
{
    // CPU of the PostgreSQL backend found in open(); -1 for SQLite or when the pid query failed.
    return d->serverPid > 0 ? cpuSecondsOf(d->serverPid) : -1;
}

QString BenchSession::journalMode() const
{
    if (d->orva.postgresql)
        return QString();
    QSqlQuery q(d->services.session.connection().database());
    return q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next() ? q.value(0).toString() : QString();
}

QString BenchSession::logPath() const
{
    return d->folder + QStringLiteral("/traspasor.log");
}
