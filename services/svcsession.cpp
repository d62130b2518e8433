/*
 * Builds the Orva connection from the start-up's parameters and the settings file, then answers
 * the steps' reads on it. ServerSettings::read fills the settings that setServerSettings hands
 * over before Open. Open takes the SQLite file, PostgreSQL or ODBC path and leaves any failure in
 * m_openError, with Connected() false. Lookups build a SELECT with Statement and read its first
 * row through RowRead. LookupHeldValue keeps answered values in the connection's run cache, so a
 * run reads each key only once.
 */
#include "services/svcsession.h"
#include "services/errorhandling.h"
#include "services/errors.h"
#include "services/keyedrow.h"
#include "services/orvapassword.h"
#include "services/statement.h"
#include "services/svctools.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The statement and, when the condition is not blank, " AND (condition)".
QString withCondition(const QString &statement, const QString &condition)
{
    // A condition of only spaces counts as none, so no empty "AND ()" is appended.
    if (condition.trimmed().isEmpty())
        return statement;
    // The condition is wrapped in parentheses so that an OR inside it stays within the AND.
    return Statement(QStringLiteral("{} AND ({})")).part(statement).part(condition);
}

} // namespace

ServerSettings ServerSettings::read(const QString &iniPath)
{
    ServerSettings s;
    // With no settings file every field keeps its default: ODBC to SQL Server, with no port set.
    if (iniPath.isEmpty() || !QFileInfo::exists(iniPath))
        return s;
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Orva"));
    const QString driver = ini.value(QStringLiteral("Driver")).toString().trimmed().toUpper();
    // Any of three spellings, trimmed and compared in upper case, selects the PostgreSQL client;
    // any other value, or none, leaves ODBC.
    if (driver == QLatin1String("PSQL") || driver == QLatin1String("QPSQL") || driver == QLatin1String("POSTGRESQL")) {
        s.driver = QStringLiteral("QPSQL");
        s.dialect = SqlDialect::PostgreSql;
    }
    s.odbcDriver = ini.value(QStringLiteral("OdbcDriver"), s.odbcDriver).toString();
    // Dialect is read after Driver and overrides the dialect Driver set, so Driver=PSQL with
    // Dialect=sqlserver ends as QPSQL with the SQL Server dialect; an unknown value keeps the
    // dialect set so far.
    const QString dialect = ini.value(QStringLiteral("Dialect")).toString().trimmed().toLower();
    if (dialect == QLatin1String("sqlite"))
        s.dialect = SqlDialect::Sqlite;
    else if (dialect == QLatin1String("postgresql"))
        s.dialect = SqlDialect::PostgreSql;
    else if (dialect == QLatin1String("sqlserver"))
        s.dialect = SqlDialect::SqlServer;
    // -1 when absent: ODBC appends the port only when it is above zero, and for PostgreSQL a port
    // written in the server text replaces it.
    s.port = ini.value(QStringLiteral("Port"), -1).toInt();
    s.options = ini.value(QStringLiteral("Options")).toString();
    s.sqliteJournal = sqliteJournalNamed(ini.value(QStringLiteral("Journal")).toString());
    const QString passwordFile = ini.value(QStringLiteral("PasswordFile")).toString().trimmed();
    if (!passwordFile.isEmpty())
        s.passwordFile = QFileInfo(iniPath).dir().absoluteFilePath(passwordFile);
    ini.endGroup();
    // The Orva group is closed first, so this key is read from section KTZ.
    s.ktzCharset = ini.value(QStringLiteral("KTZ/Charset")).toString().trimmed();
    return s;
}

SvcSession::SvcSession(ErrorHandling &errors) : m_errors(errors), m_orva(errors, QStringLiteral("orva"))
{}

void SvcSession::Open(bool noServer, int /*mode*/, const QString &connectionText)
{
    // Cleared first, so openError() describes only this attempt.
    m_openError.clear();
    ConnectionSpec target;
    // A connection text starting with Provider= (in any case) is refused before any password file
    // is read.
    if (!connectionText.isEmpty() && connectionText.startsWith(QLatin1String("Provider="), Qt::CaseInsensitive)) {
        m_openError = QStringLiteral("El proveedor Oracle OLE DB no está disponible en esta plataforma (servidor %1)")
                          .arg(Server);
        return;
    }
    // A server's password may come from outside the command line.
    QString password = Password;
    // Only a server opened without @Password reads the password file; the helper gets m_openError
    // for its reason, and the open stops when it fails.
    if (!noServer && password.isEmpty() && !orvaPasswordFromOutside(m_settings.passwordFile, &password, &m_openError))
        return;
    if (noServer) {
        if (DbName.trimmed().isEmpty()) {
            m_openError = QStringLiteral("No se indicó la base de datos de Orva (@DbName)");
            return;
        }
        // A missing file is accepted only when creation is allowed.
        if (!QFileInfo::exists(DbName) && !m_allowCreate) {
            m_openError = QStringLiteral("No existe la base de datos de Orva %1").arg(DbName);
            return;
        }
        target.driver = QStringLiteral("QSQLITE");
        target.databaseName = DbName;
        target.dialect = SqlDialect::Sqlite;
        // Read-only is passed to the SQLite driver as an open option, so the file is opened for
        // reading only.
        if (m_readOnly)
            target.options = QStringLiteral("QSQLITE_OPEN_READONLY");
    } else if (m_settings.driver == QLatin1String("QPSQL")) {
        target.driver = QStringLiteral("QPSQL");
        QString host = Server;
        target.port = m_settings.port;
        const int colon = host.indexOf(QLatin1Char(':'));
        // A port after a colon in the server text wins over the settings' port: "pg:5433" gives
        // host "pg" and port 5433. A colon at position 0 is left in the host, which then keeps the
        // settings' port.
        if (colon > 0) {
            target.port = host.mid(colon + 1).toInt();
            host = host.left(colon);
        }
        target.host = host;
        target.databaseName = DbName;
        target.user = User;
        target.password = password;
        target.options = m_settings.options;
        target.dialect = SqlDialect::PostgreSql;
    } else {
        target.driver = QStringLiteral("QODBC");
        // The password travels inside the ODBC connection string; the port is appended only when
        // the settings give one above zero.
        target.databaseName = QStringLiteral("Driver={%1};Server=%2;Database=%3;Uid=%4;Pwd=%5;")
                                  .arg(m_settings.odbcDriver, Server, DbName, User, password);
        if (m_settings.port > 0)
            target.databaseName += QStringLiteral("Port=%1;").arg(m_settings.port);
        target.options = m_settings.options;
        target.dialect = m_settings.dialect;
    }
    if (!m_orva.open(target)) {
        m_openError = m_orva.openError();
        return;
    }
    // SQLite opens any file and fails only at the first statement: a file
    // that is not a database is refused here, with one message, instead of
    // failing every configuration statement of the start-up.
    if (target.dialect == SqlDialect::Sqlite) {
        QSqlQuery probe(m_orva.database());
        if (!probe.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
            m_openError = QStringLiteral("%1 no es una base de datos de Orva (%2)")
                              .arg(DbName, probe.lastError().databaseText().trimmed());
            // The probe query is let go before the connection closes.
            probe = QSqlQuery();
            m_orva.close();
            return;
        }
    }
    // Only a writable SQLite file gets its journal set; a read-only one is left as it is.
    if (noServer && !m_readOnly)
        useSqliteJournal(m_orva, m_settings.sqliteJournal, m_errors.log());
    // On PostgreSQL read-only is a session setting applied after the open, while SQLite received
    // it among its open options.
    if (m_readOnly && target.dialect == SqlDialect::PostgreSql)
        makeSessionReadOnly();
}

QString SvcSession::lookupStatement(const QString &table, const QString &key, const QString &resultColumn,
                                    const QString &keyColumn, const QString &extra)
{
    return withCondition(Statement(QStringLiteral("SELECT {} FROM {} WHERE {} = {}"))
                             .part(resultColumn)
                             .part(table)
                             .part(keyColumn)
                             .text(key),
                         extra);
}

QString SvcSession::lookup(const QString &sql, const QString &resultColumn, bool *answered)
{
    *answered = false;
    const RowRead read = RowRead::of(*this, sql);
    if (read.failed())
        return QString();
    // *answered is true when the read ran and found no row, or when the field was read without
    // error. A failed read or a failed field read leaves it false, so LookupHeldValue does not
    // hold that empty result.
    QString result;
    *answered =
        !read.found() || m_errors.attempt([&] { result = SvcTools::FieldText(read.row().value(resultColumn)); });
    return result;
}

void SvcSession::makeSessionReadOnly()
{
    try {
        // If the setting is refused, the connection is closed so that Connected() reports false
        // instead of leaving a writable session; the engine's description goes into openError.
        m_orva.executeOrThrow(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    } catch (const RunTimeError &e) {
        m_openError = QStringLiteral("No se pudo abrir Orva sólo para lectura: ") + e.error().description;
        m_orva.close();
    }
}

QString SvcSession::LookupValue(const QString &table, const QString &key, const QString &resultColumn,
                                const QString &keyColumn, int /*keyType*/, const QString &extra)
{
    bool answered = false;
    return lookup(lookupStatement(table, key, resultColumn, keyColumn, extra), resultColumn, &answered);
}

QString SvcSession::LookupHeldValue(const QString &heldAs, const QString &table, const QString &key,
                                    const QString &resultColumn, const QString &keyColumn)
{
    const QString sql = lookupStatement(table, key, resultColumn, keyColumn, QString());
    RunCache &held = m_orva.runCache();
    // A value already held for this heldAs and statement is returned without reading Orva.
    if (const QVariant *value = held.find(heldAs, sql))
        return value->toString();
    bool answered = false;
    const QString value = lookup(sql, resultColumn, &answered);
    // Only an answered read is held, so a failed one is read again at the next call.
    if (answered)
        held.store(heldAs, sql, value);
    return value;
}

QString SvcSession::recordStatement(const QString &table, const QString &key, const QString &keyColumn,
                                    const QString &condition)
{
    return withCondition(
        Statement(QStringLiteral("SELECT * FROM {} WHERE {} = {}")).part(table).part(keyColumn).text(key), condition);
}

RowRead SvcSession::ReadRecord(const QString &table, const QString &key, const QString &keyColumn,
                               const QString &condition)
{
    return RowRead::of(*this, recordStatement(table, key, keyColumn, condition));
}

bool SvcSession::RecordExists(const QString &table, const QString &key, const QString &keyColumn, Recordset *rs,
                              int /*keyType*/, const QString &condition)
{
    RowRead read = ReadRecord(table, key, keyColumn, condition);
    // When rs is given, the read's recordset is moved into it.
    if (rs)
        *rs = std::move(read.row());
    return read.found();
}

bool SvcSession::HasColumn(const QString &table, const QString &column)
{
    if (!m_orva.isOpen())
        return false;
    const QSqlDatabase db = m_orva.database();
    QString tableName = table;
    // The table is matched case-insensitively against the connection's tables so that record()
    // gets the engine's own spelling; the last match wins, and with none the given name is tried
    // as it stands.
    for (const QString &name : db.tables()) {
        if (sameText(name, table))
            tableName = name;
    }
    // An unknown table gives an empty record, so the answer is false.
    const QSqlRecord record = db.record(tableName);
    for (int i = 0; i < record.count(); ++i) {
        if (sameText(record.fieldName(i), column))
            return true;
    }
    return false;
}

QString SvcSession::NumberToSql(const QVariant &value, const QString &kind)
{
    if (kind == QLatin1String("@"))
        return SqlLiteral::number(value);
    if (kind == QLatin1String("'"))
        return SqlLiteral::textOf(value);
    // Any kind other than "@" or "'" gives the value's own text, unquoted.
    return SvcTools::FieldText(value);
}
