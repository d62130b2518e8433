// Statements carried in front of the next statement's text, through the
// PostgreSQL client. Each round trip to the server costs both sides far more
// than a statement's own work, so inside a document's transaction these are
// not sent in round trips of their own but with the next statement that has
// to be sent, in one text whose every result is read:
// - where nothing can go on past a failure (an unattended run, under the
//   run's own handler: the document is rolled back at any failure), the
//   document's BEGIN and its writes;
// - in any run, the writes the work goes on past when they fail (a sale's
//   stock lines), each with the savepoint just before it;
// - reads ahead (readAhead), each with a savepoint after it.
//
// A failure among them is handled where the statement was called (its
// procedure, its record, its handler), never by the handlers around the
// statement that carried it, and with the message the statement gives when
// run alone: the text is undone back to the last savepoint whose writes are
// kept and the writes after it run again one by one until the one that
// fails. A read ahead that fails is only forgotten.

#include "services/connection.h"
#include "services/errorhandling.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString inFailedTransaction = QStringLiteral("25P02");
const QString preparedStatementMissing = QStringLiteral("26000");

} // namespace

bool Connection::carryBegin(const QString &sql)
{
    if (m_spec.driver != QLatin1String("QPSQL") || m_inTransaction || m_errors.mayGoOnAfterFailure())
        return false;
    m_carriedBegin = CarriedStatement{sql, sql, sql, m_errors.failureSite(), {}};
    ++m_counts.carried;
    // Begun with its first savepoint set, as when sent (see runTransactionVerb).
    m_inTransaction = true;
    m_savepointAhead = true;
    return true;
}

bool Connection::carryWrite(const QString &sql, const QString &statement,
                            const std::function<void(const RunError &)> *onFailure)
{
    // A write the work goes on past is carried in any run, a write whose
    // failure gives up only where nothing can go on past it.
    if (!m_inTransaction || m_spec.driver != QLatin1String("QPSQL") || !m_savepointAhead || statement.contains(QChar(0))
        || (!onFailure && m_errors.mayGoOnAfterFailure()))
        return false;
    const QString text = executeTextFor(statement);
    m_carried.append({text.isEmpty() ? statement : text, statement, sql, m_errors.failureSite(),
                      onFailure ? *onFailure : std::function<void(const RunError &)>()});
    ++m_counts.carried;
    return true;
}

bool Connection::readsAhead() const
{
    return m_inTransaction && m_savepointAhead && m_spec.driver == QLatin1String("QPSQL");
}

void Connection::readAhead(const QStringList &sqls)
{
    if (!readsAhead())
        return;
    for (const QString &sql : sqls) {
        const QString statement = statementFor(sql);
        if (statement.contains(QChar(0)))
            continue;
        const QString text = executeTextFor(statement);
        m_readAhead.append({text.isEmpty() ? statement : text, statement, sql, {}, {}});
    }
}

QueryHandle Connection::takeReadAhead(const QString &statement)
{
    const auto found = m_readAheadRows.constFind(statement);
    if (found == m_readAheadRows.cend())
        return {};
    ++m_counts.carried;
    QueryHandle rows = QueryHandle::inMemory(*found);
    m_readAheadRows.erase(found);
    return rows;
}

void Connection::forgetReadAhead()
{
    m_readAhead.clear();
    m_readAheadRows.clear();
}

namespace {

// What one result of a carrying text is.
struct CarriedPart
{
    enum Kind { Begin, Write, Release, Savepoint, Read } kind;
    qsizetype write; // Write: its index; Savepoint: the first write after it; Read: its index
};

// The rows of the query's current result.
ReadRows rowsOf(QSqlQuery &query)
{
    ReadRows read;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        read.names << record.fieldName(i);
    while (query.next()) {
        QVariantList row;
        row.reserve(read.names.size());
        for (int i = 0; i < read.names.size(); ++i)
            row << query.value(i);
        read.rows << row;
    }
    return read;
}

} // namespace

bool Connection::execCarrying(QSqlQuery &query, const QString &text)
{
    if (!carrying())
        return query.exec(text);
    // One text: the BEGIN with its savepoint, the writes, each write the work
    // goes on past with a savepoint just before it (its failure is undone
    // alone), the savepoint for what follows (a failure there is undone
    // without the writes), the reads ahead, the statement. Every result
    // before the statement's is read in turn, so a failure among them is
    // seen, whichever it is.
    const std::optional<CarriedStatement> begin = std::exchange(m_carriedBegin, std::nullopt);
    const QList<CarriedStatement> writes = std::exchange(m_carried, {});
    // Reads ahead are kept as a recordset would read them (numbers as doubles).
    const QList<CarriedStatement> reads = query.numericalPrecisionPolicy() == QSql::LowPrecisionDouble
        ? std::exchange(m_readAhead, {})
        : QList<CarriedStatement>();
    const QString release = QStringLiteral("RELEASE SAVEPOINT ") + savepointName;
    const QString savepoint = QStringLiteral("SAVEPOINT ") + savepointName;
    QStringList texts;
    QList<CarriedPart> parts;
    const auto add = [&](CarriedPart::Kind kind, qsizetype write, const QString &part) {
        texts << part;
        parts << CarriedPart{kind, write};
    };
    if (begin) {
        add(CarriedPart::Begin, 0, begin->text);
        add(CarriedPart::Begin, 0, savepoint);
    }
    bool savepointJustSet = true; // by the BEGIN, or ahead of this text
    for (qsizetype i = 0; i < writes.size(); ++i) {
        if (writes.at(i).onFailure && !savepointJustSet) {
            add(CarriedPart::Release, i, release);
            add(CarriedPart::Savepoint, i, savepoint);
        }
        add(CarriedPart::Write, i, writes.at(i).text);
        savepointJustSet = false;
    }
    if (!writes.isEmpty()) {
        add(CarriedPart::Release, writes.size(), release);
        add(CarriedPart::Savepoint, writes.size(), savepoint);
    }
    // Each read ahead with a savepoint after it: one that fails is undone
    // alone, without the writes before it.
    const qsizetype firstRead = parts.size();
    for (qsizetype i = 0; i < reads.size(); ++i) {
        add(CarriedPart::Read, i, reads.at(i).text);
        add(CarriedPart::Release, writes.size(), release);
        add(CarriedPart::Savepoint, writes.size(), savepoint);
    }
    if (parts.isEmpty())
        return query.exec(text);          // only reads ahead, kept for the next text
    const qsizetype ahead = parts.size(); // results before the statement's
    if (!text.isEmpty())
        texts << text;

    qsizetype result = 0;
    qsizetype kept = 0; // the writes before a savepoint set after them
    bool ok = query.exec(texts.join(QStringLiteral("\n;")));
    while (ok) {
        if (parts.at(result).kind == CarriedPart::Savepoint)
            kept = parts.at(result).write;
        if (parts.at(result).kind == CarriedPart::Read)
            m_readAheadRows.insert(reads.at(parts.at(result).write).statement, rowsOf(query));
        if (++result == ahead)
            break;
        ok = query.nextResult();
    }
    const bool begun = begin && (ok || result >= 2);
    if (onWritten) {
        if (begun)
            onWritten(begin->statement);
        for (qsizetype i = 0; i < (ok ? writes.size() : kept); ++i)
            onWritten(writes.at(i).statement);
    }
    if (!ok && result >= firstRead) {
        // A read ahead failed: undone alone and forgotten, with those after
        // it; the writes before it stay. The statement runs on its own.
        m_savepointAhead = query.lastError().nativeErrorCode() != inFailedTransaction
            && sendSavepointVerb(QStringLiteral("ROLLBACK TO SAVEPOINT "));
        return text.isEmpty() || query.exec(text);
    }
    if (!ok) {
        const QSqlError error = query.lastError();
        if (error.nativeErrorCode() == preparedStatementMissing)
            m_serverStatements.setEnabled(false); // see runPreparedOnServer
        if (begin && !begun) {
            recoverBegin(*begin, error);
        } else {
            // Back to the savepoint after the writes kept. A transaction
            // spoilt before this text is not taken back: that would undo
            // statements already reported written; everything after then
            // fails, and so does its COMMIT.
            m_savepointAhead = error.nativeErrorCode() != inFailedTransaction
                && sendSavepointVerb(QStringLiteral("ROLLBACK TO SAVEPOINT "));
        }
        runCarriedAlone(writes, kept);
        return text.isEmpty() || query.exec(text);
    }
    if (text.isEmpty() || query.nextResult())
        return true;
    // The statement failed. It is undone back to the savepoint set after the
    // writes (they stay) and runs again alone: its outcome and its message
    // are then its own, as when it carries nothing.
    if (query.lastError().nativeErrorCode() == inFailedTransaction
        || !sendSavepointVerb(QStringLiteral("ROLLBACK TO SAVEPOINT ")))
        return false;
    return query.exec(text);
}

void Connection::recoverBegin(const CarriedStatement &begin, const QSqlError &error)
{
    // The text failed before any statement after the BEGIN ran (the BEGIN
    // refused, or a statement of the text that cannot be read, which fails
    // the whole text). The transaction begins again alone.
    m_savepointAhead = false;
    ++m_counts.transactions;
    QSqlQuery(database()).exec(QStringLiteral("ROLLBACK"));
    ++m_counts.transactions;
    QSqlQuery again(database());
    if (!again.exec(begin.statement + savepointTail(false))) {
        const QSqlError refused = again.lastError().isValid() ? again.lastError() : error;
        m_inTransaction = false;
        m_errors.giveUpAt(begin.site, errorFor(begin.sql, refused));
    }
    m_savepointAhead = true;
    if (onWritten)
        onWritten(begin.statement);
}

void Connection::runCarriedAlone(const QList<CarriedStatement> &writes, qsizetype from)
{
    // Each write runs again as it stands, in a round trip of its own, as it
    // would have at its call: a write the work goes on past hands its failure
    // on, the first other write that fails gives up where it was called.
    for (qsizetype i = from; i < writes.size(); ++i) {
        const CarriedStatement &w = writes.at(i);
        ++m_counts.writes;
        QSqlQuery alone(database());
        if (execSettingSavepoint(alone, w.statement, bool(w.onFailure))) {
            if (onWritten)
                onWritten(w.statement);
            continue;
        }
        const RunError error = errorFor(w.sql, alone.lastError());
        if (w.onFailure) {
            w.onFailure(error);
            continue;
        }
        m_savepointAhead = false;
        m_errors.giveUpAt(w.site, error);
    }
}

void Connection::sendCarried()
{
    if (!m_carriedBegin && m_carried.isEmpty())
        return; // reads ahead wait for a statement to travel with
    ++(m_carried.isEmpty() ? m_counts.transactions : m_counts.writes);
    QSqlQuery query(database());
    execCarrying(query, QString());
}
