/*
 * QueryHandle reads rows from one of three sources held in a shared Entry: an owned QSqlQuery,
 * rows kept in memory, or a prepared SQLite statement lent from a PreparedStatements cache. Each
 * accessor dispatches on which source the entry holds. PreparedStatements keeps one prepared entry
 * per statement text and lends it to one handle at a time through the inUse flag, which reset
 * clears. A process-wide table lists every cache by connection name, so releaseAll can finalize
 * every statement of a connection.
 */
#include "services/preparedstatements.h"
#include "services/statementshape.h"

#include <QSqlRecord>

QueryHandle &QueryHandle::operator=(QueryHandle &&other) noexcept
{
    if (this != &other) {
        // The old entry is reset first, so a lent statement it held is finished and handed back to
        // its cache before this handle takes the new one.
        reset();
        m_entry = std::move(other.m_entry);
    }
    return *this;
}

QueryHandle QueryHandle::own(const QSqlDatabase &db)
{
    QueryHandle handle;
    handle.m_entry = std::make_shared<Entry>();
    handle.m_entry->query.emplace(db);
    return handle;
}

QueryHandle QueryHandle::inMemory(ReadRows rows)
{
    QueryHandle handle;
    handle.m_entry = std::make_shared<Entry>();
    handle.m_entry->rows = std::move(rows);
    return handle;
}

bool QueryHandle::exec()
{
    if (inMemory()) {
        // Rewinds to before the first row, so the next call to next() lands on row 0. In-memory
        // rows never go back to the server.
        m_entry->row = -1;
        return true;
    }
    return prepared() && m_entry->statement.exec();
}

bool QueryHandle::next()
{
    if (!m_entry)
        return false;
    // With three rows, row goes from -1 to 0, 1 and 2, each returning true. Moving on to 3 returns
    // false.
    if (m_entry->rows)
        return ++m_entry->row < m_entry->rows->rows.size();
    return m_entry->lent ? m_entry->statement.next() : m_entry->query->next();
}

QStringList QueryHandle::columnNames() const
{
    QStringList names;
    if (!m_entry)
        return names;
    if (m_entry->rows)
        return m_entry->rows->names;
    if (m_entry->lent) {
        const int count = m_entry->statement.columnCount();
        names.reserve(count);
        for (int i = 0; i < count; ++i)
            names << m_entry->statement.columnName(i);
        return names;
    }
    const QSqlRecord record = m_entry->query->record();
    names.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

std::shared_ptr<ColumnLookup> QueryHandle::columnLookup() const
{
    if (!m_entry)
        return {};
    // A handle that is not lent builds a fresh lookup on every call.
    if (!m_entry->lent)
        return std::make_shared<ColumnLookup>(columnNames());
    const SqliteStatement &statement = m_entry->statement;
    const int count = statement.columnCount();
    const auto nameAt = [&statement](int column) { return statement.columnNameUtf8(column); };
    // For a lent statement the lookup is kept in the entry and rebuilt only when sameColumns
    // rejects the current count and UTF-8 names.
    if (!m_entry->columns || !m_entry->columns->sameColumns(count, nameAt)) {
        QList<QByteArray> utf8Names;
        utf8Names.reserve(count);
        for (int i = 0; i < count; ++i)
            utf8Names << QByteArray(nameAt(i));
        m_entry->columns = std::make_shared<ColumnLookup>(columnNames(), std::move(utf8Names));
    }
    return m_entry->columns;
}

QVariant QueryHandle::value(int column) const
{
    if (!m_entry)
        return {};
    if (m_entry->rows) {
        const qsizetype row = m_entry->row;
        // A row outside the range, before the first next() or after the last row, gives an invalid
        // QVariant.
        return row >= 0 && row < m_entry->rows->rows.size() ? m_entry->rows->rows.at(row).value(column) : QVariant();
    }
    return m_entry->lent ? m_entry->statement.value(column) : m_entry->query->value(column);
}

QSqlError QueryHandle::lastError() const
{
    // In-memory rows and an empty handle never report an error.
    if (!m_entry || m_entry->rows)
        return {};
    return m_entry->lent ? m_entry->statement.lastError() : m_entry->query->lastError();
}

void QueryHandle::reset()
{
    if (!m_entry)
        return;
    if (m_entry->lent) {
        m_entry->statement.finish();
        // Clearing inUse lets the cache lend the statement again. The entry itself lives on in the
        // cache's map.
        m_entry->inUse = false;
    }
    m_entry.reset();
}

namespace {

// Every cache by the name of its connection (one thread runs the tool).
QMultiHash<QString, PreparedStatements *> &caches()
{
    static QMultiHash<QString, PreparedStatements *> all;
    return all;
}

} // namespace

PreparedStatements::PreparedStatements(const QString &connectionName) : m_connectionName(connectionName)
{
    // Several caches may share a connection name, hence the multi-hash; remove(key, value) in the
    // destructor drops only this one.
    caches().insert(m_connectionName, this);
}

PreparedStatements::~PreparedStatements()
{
    clear();
    caches().remove(m_connectionName, this);
}

void PreparedStatements::releaseAll(const QString &connectionName)
{
    const QList<PreparedStatements *> on = caches().values(connectionName);
    for (PreparedStatements *cache : on)
        cache->clear();
}

QueryHandle PreparedStatements::lend(const QSqlDatabase &db, const QString &statement)
{
    if (!m_enabled)
        return {};
    // The shape's text keys the cache and its values are bound, so statements with the same shape
    // text share one prepared entry. A statement with no shape gets an empty handle.
    std::optional<StatementShape> shape = statementShape(statement);
    if (!shape)
        return {};
    return lendPrepared(db, shape->text, std::move(shape->values));
}

QueryHandle PreparedStatements::lendAsItStands(const QSqlDatabase &db, const QString &statement)
{
    if (!m_enabled)
        return {};
    return lendPrepared(db, statement, {});
}

QueryHandle PreparedStatements::lendPrepared(const QSqlDatabase &db, const QString &text, QVariantList values)
{
    // operator[] inserts an empty slot for a new text. The failing paths below remove it again, so
    // it neither counts toward the capacity nor looks prepared.
    std::shared_ptr<QueryHandle::Entry> &slot = m_byShape[text];
    if (!slot) {
        // Once the map holds more than capacity texts, a new text is not prepared. Every entry not
        // in use is dropped, including the empty slot just made, and this call returns an empty
        // handle.
        if (m_byShape.size() > capacity) {
            // Shapes that vary without end (a text kept in a result column):
            // the ones not in use are let go.
            m_byShape.removeIf([](const auto &entry) { return !entry.value() || !entry.value()->inUse; });
            return {};
        }
        auto entry = std::make_shared<QueryHandle::Entry>();
        if (!entry->statement.prepare(SqliteStatement::handleOf(db), text)) {
            m_byShape.remove(text);
            return {};
        }
        entry->lent = true;
        slot = entry;
    }
    // A statement already lent to another handle is not lent twice; this caller gets an empty
    // handle.
    if (slot->inUse)
        return {};
    // Values are bound afresh at each lending; from lendAsItStands the list is empty.
    slot->statement.bind(std::move(values));
    slot->inUse = true;
    QueryHandle handle;
    handle.m_entry = slot;
    return handle;
}

void PreparedStatements::clear()
{
    // Every prepared statement is finalized, lent ones included, before the map is emptied.
    for (const auto &entry : std::as_const(m_byShape))
        if (entry)
            entry->statement.finalize();
    m_byShape.clear();
}
