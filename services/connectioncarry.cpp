// Statements carried in front of the next statement's text, through the
// PostgreSQL client, where nothing can go on past a failure (an unattended
// run, under the run's own handler: the document is rolled back at any
// failure). Each round trip to the server costs both sides far more than the
// statement's own work, so a document's BEGIN and its writes are not sent in
// round trips of their own: they go with the next statement that has to be
// sent (a read, a write the work may go on past, the COMMIT).
//
// A failure among them is handled where the statement was called (its
// procedure, its record, the run's handler), never by the handlers around the
// statement that carried it, and with the message the statement gives when
// run alone: the text is undone back to the savepoint before it and its
// statements run again one by one until the one that fails.

#include "services/connection.h"
#include "services/errorhandling.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString inFailedTransaction = QStringLiteral("25P02");
const QString preparedStatementMissing = QStringLiteral("26000");

} // namespace

bool Connection::carryBegin(const QString &sql)
{
    if (m_spec.driver != QLatin1String("QPSQL") || m_inTransaction || m_errors.mayGoOnAfterFailure())
        return false;
    m_carriedBegin = CarriedWrite{sql, sql, sql, m_errors.failureSite()};
    ++m_counts.carried;
    // Begun with its first savepoint set, as when sent (see runTransactionVerb).
    m_inTransaction = true;
    m_savepointAhead = true;
    return true;
}

bool Connection::carryWrite(const QString &sql, const QString &statement)
{
    if (!m_inTransaction || m_spec.driver != QLatin1String("QPSQL") || !m_savepointAhead
        || statement.contains(QChar(0)) || m_errors.mayGoOnAfterFailure())
        return false;
    QString text;
    if (m_serverStatements.enabled())
        text = m_serverStatements.executeText(
            statement, [this](const QString &name, const QString &shape) { return prepareOnServer(name, shape); });
    m_carried.append({text.isEmpty() ? statement : text, statement, sql, m_errors.failureSite()});
    ++m_counts.carried;
    return true;
}

bool Connection::execCarrying(QSqlQuery &query, const QString &text)
{
    if (!carrying())
        return query.exec(text);
    // One text: the BEGIN with its savepoint, the writes, the savepoint for
    // the statement (a failure of the statement is then undone without
    // them), the statement. Every result before the statement's is read in
    // turn, so a failure among them is seen, whichever it is.
    const std::optional<CarriedWrite> begin = std::exchange(m_carriedBegin, std::nullopt);
    const QList<CarriedWrite> writes = std::exchange(m_carried, {});
    QStringList parts;
    if (begin)
        parts << begin->text << QStringLiteral("SAVEPOINT ") + savepointName;
    for (const CarriedWrite &w : writes)
        parts << w.text;
    if (!writes.isEmpty())
        parts << QStringLiteral("RELEASE SAVEPOINT ") + savepointName << QStringLiteral("SAVEPOINT ") + savepointName;
    const qsizetype ahead = parts.size(); // results before the statement's
    if (!text.isEmpty())
        parts << text;
    qsizetype result = 0;
    bool ok = query.exec(parts.join(QStringLiteral("\n;")));
    while (ok && ++result < ahead)
        ok = query.nextResult();
    if (!ok) {
        const QSqlError error = query.lastError();
        const qsizetype beginResults = begin ? 2 : 0;
        if (begin && result < beginResults)
            recoverBegin(*begin, error); // the writes then run again as they stand
        if (result >= beginResults || !writes.isEmpty())
            recoverCarried(writes, std::max<qsizetype>(result - beginResults, 0), error,
                           /*undo=*/!(begin && result < beginResults));
        return text.isEmpty() || query.exec(text);
    }
    if (onWritten) {
        if (begin)
            onWritten(begin->statement);
        for (const CarriedWrite &w : writes)
            onWritten(w.statement);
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

void Connection::recoverBegin(const CarriedWrite &begin, const QSqlError &error)
{
    // The text failed before any statement after the BEGIN ran (the BEGIN
    // refused, or a statement of the text that cannot be read, which fails
    // the whole text). The transaction begins again alone.
    m_savepointAhead = false;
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

void Connection::recoverCarried(const QList<CarriedWrite> &batch, qsizetype failed, const QSqlError &error, bool undo)
{
    if (batch.isEmpty())
        return;
    // The write that failed, or the last one when a savepoint verb after
    // them did.
    const CarriedWrite &culprit = batch.at(std::min(failed, batch.size() - 1));
    m_savepointAhead = false;
    if (error.nativeErrorCode() == preparedStatementMissing)
        m_serverStatements.setEnabled(false); // see runPreparedOnServer
    // A transaction spoilt before this text is not taken back to the
    // savepoint: that would undo statements already reported written.
    if (undo
        && (error.nativeErrorCode() == inFailedTransaction
            || !sendSavepointVerb(QStringLiteral("ROLLBACK TO SAVEPOINT "))))
        m_errors.giveUpAt(culprit.site, errorFor(culprit.sql, error));
    // Back at the savepoint set before the writes: each runs again as it
    // stands, in a round trip of its own, as it would have at its call. The
    // first that fails gives up there, with its own message.
    m_savepointAhead = true;
    for (const CarriedWrite &w : batch) {
        ++m_counts.writes;
        QSqlQuery alone(database());
        if (!alone.exec(w.statement + savepointTail(true))) {
            m_savepointAhead = false;
            m_errors.giveUpAt(w.site, errorFor(w.sql, alone.lastError()));
        }
        if (onWritten)
            onWritten(w.statement);
    }
}

void Connection::flushCarried()
{
    // What is carried, on its own, with the savepoint after it.
    ++m_counts.writes;
    QSqlQuery query(database());
    execCarrying(query, QString());
}
