/*
 * Builds the benchmark's databases: a KTZ source, either an SQLite file or a Firebird database
 * made through isql-fb and then filled over a QIBASE connection, and an Orva target loaded from
 * its schema and a bench script that points at that KTZ. Every generated row comes from pure
 * functions of its id (category, unit, price, tax, date), so the same size always yields the same
 * rows and the documents' totals can be checked against their lines. Helpers report failure by
 * throwing GenerationError, and only the public entry points catch it, turning it into false plus
 * text in *error. The KTZ is built in a fixed order: schema first, then all rows in one
 * transaction, then, on Firebird only, index statistics.
 */
#include "bench/benchdata.h"
#include "services/sqlscript.h"
#include "services/statement.h"

#include <QDate>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUuid>
#include <QVariantList>
#include <algorithm>
#include <cmath>

namespace {

// Carries a failure's text out of any depth of helper calls; it is caught only in withNewDatabase,
// createFirebirdKtzDatabase and loadOrvaDatabase.
struct GenerationError
{
    QString text;
};

QString sourceFileText(const QString &relativePath)
{
    // The path is resolved against the source tree given by TRASPASOR_SOURCE_DIR at build time, so
    // the schema and bench scripts are read from there at run time; an unreadable file throws
    // instead of returning empty text.
    QFile file(QStringLiteral(TRASPASOR_SOURCE_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        throw GenerationError{QStringLiteral("cannot read ") + file.fileName()};
    return QString::fromUtf8(file.readAll());
}

// Runs body on a private connection to a new SQLite file at path; false
// with *error when opening or body fails.
template <class F> bool withNewDatabase(const QString &path, QString *error, F body)
{
    // Removing the file first means the body always starts from an empty database and never adds
    // to rows left by an earlier run.
    QFile::remove(path);
    // A unique connection name keeps this connection apart from the default one and from any other
    // open at the same time.
    const QString name = QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        try {
            if (!db.open())
                throw GenerationError{db.lastError().text()};
            // The body may throw GenerationError; ok then stays false and the path is prefixed to
            // the message.
            body(db);
            ok = true;
        } catch (const GenerationError &e) {
            *error = path + QStringLiteral(": ") + e.text;
        }
        // Runs after both success and failure, and the enclosing scope ends db before
        // removeDatabase, since Qt expects no QSqlDatabase object to still use a connection it
        // removes.
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void runScript(QSqlDatabase &db, const QString &script)
{
    QString error;
    // Turns runSqlScript's bool-plus-text result into this file's exception style.
    if (!runSqlScript(db, script, &error))
        throw GenerationError{error};
}

// One INSERT prepared once and executed per row.
class PreparedInsert
{
public:
    // Builds the column list with one "?" per column, so the statement is prepared once and reused
    // for every row; a failed prepare throws with the SQL appended for diagnosis.
    PreparedInsert(QSqlDatabase &db, const QString &table, const QStringList &columns) : m_query(db)
    {
        FieldList marks;
        for (const QString &column : columns)
            marks << qMakePair(column, QStringLiteral("?"));
        const QString sql = insertStatement(Statement(QStringLiteral("INSERT INTO {}")).part(table), marks);
        if (!m_query.prepare(sql))
            throw GenerationError{m_query.lastError().text() + QStringLiteral(" | ") + sql};
    }

    void operator()(const QVariantList &values)
    {
        // Binds by position, so values must follow the column order given to the constructor.
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        if (!m_query.exec())
            throw GenerationError{m_query.lastError().text()};
    }

private:
    // One query per table, reused for each row, so each table's statement is prepared only once.
    QSqlQuery m_query;
};

double round4(double x)
{
    // Rounds to four decimals: 3024.793388 becomes 30247933.88, rounds to 30247934, then back to
    // 3024.7934.
    return std::round(x * 10000) / 10000;
}

// The i-th of n documents (0-based) falls on day 1 + i*31/n of March 2026.
QString dateOf(qint64 i, qint64 n)
{
    // Integer division spreads the documents over days 0 to 30: with n = 14510, i = 0 gives March
    // 1 and i = 14509 gives 449779 / 14510 = 30, March 31.
    return QDate(2026, 3, 1).addDays(i * 31 / n).toString(Qt::ISODate);
}

// Article 1 is the natural gas; every tenth article is a shop article (left
// out by the transfer); the others alternate lubricants and accessories.
int categoryOf(int id)
{
    if (id == 1)
        return 1;
    // The tenth check comes before the parity check, so 10 and 20 are shop articles even though
    // they are even; 7 gives lubricants (2) and 8 accessories (4).
    if (id % 10 == 0)
        return 3;
    return id % 2 ? 2 : 4;
}

QString unitOf(int id)
{
    // True when id / 2 is odd: id 3 gives 1, so a lubricant is measured in LT; id 5 gives 2, so it
    // is UN.
    const bool alternate = (id / 2) % 2;
    switch (categoryOf(id)) {
    case 1:
        return QStringLiteral("M3");
    case 2:
        return alternate ? QStringLiteral("LT") : QStringLiteral("UN");
    case 4:
        return alternate ? QStringLiteral("KG") : QStringLiteral("UN");
    default:
        return QStringLiteral("UN");
    }
}

double priceOf(int id)
{
    // Prices run from 1000 to 5900 in steps of 100 by id % 50; for example id 37 costs 4700.
    return id == 1 ? 689.90 : 1000 + (id % 50) * 100;
}

double internalTaxOf(int id)
{
    if (id == 1)
        return 18.45;
    // Only lubricants carry internal tax, from 50 to 110 by id % 7: id 9 gives 50 + 2 × 10 = 70.
    return categoryOf(id) == 2 ? 50 + (id % 7) * 10 : 0;
}

// An article the transfer carries (not the gas, not a shop article).
int saleableArticle(qint64 k, int articles)
{
    // Maps k onto ids 2 to articles, so the gas is never picked; a multiple of ten steps down to
    // the odd id before it, which is a lubricant (k = 8 gives 10, then 9).
    const int id = 2 + int(k % (articles - 1));
    return id % 10 == 0 ? id - 1 : id;
}

void insertCatalogue(QSqlDatabase &db, const BenchSize &size)
{
    // Codes 1 to 4 match the values categoryOf returns.
    PreparedInsert category(db, QStringLiteral("RUBRO"), {QStringLiteral("RUB_COD"), QStringLiteral("RUB_DESCR")});
    category({1, QStringLiteral("GNC")});
    category({2, QStringLiteral("LUBRICANTES")});
    category({3, QStringLiteral("SHOP / KIOSCO")});
    category({4, QStringLiteral("ACCESORIOS Y REPUESTOS")});

    PreparedInsert article(db, QStringLiteral("PRODUCTO"),
                           {QStringLiteral("PROD_ID"), QStringLiteral("PROD_RUB"), QStringLiteral("PROD_EAN"),
                            QStringLiteral("PROD_DESCRIP"), QStringLiteral("PROD_MEDIDA"),
                            QStringLiteral("PROD_IMPINT"), QStringLiteral("PROD_IVA"), QStringLiteral("PROD_COSTO"),
                            QStringLiteral("IVA_TIPO")});
    PreparedInsert price(db, QStringLiteral("PROD_PRECIO"),
                         {QStringLiteral("ID_PROD"), QStringLiteral("ID_LISTA"), QStringLiteral("PVENTA")});
    // One article row and one list-1 price row per id; the EAN is "779" followed by the id padded
    // to ten digits (id 42 gives 7790000000042), the cost is 60% of the price and the VAT rate is
    // 21 for every article.
    for (int id = 1; id <= size.articles; ++id) {
        const bool gas = id == 1;
        article({id, categoryOf(id),
                 gas ? QStringLiteral("2000000000015") : QStringLiteral("779%1").arg(id, 10, 10, QLatin1Char('0')),
                 gas ? QStringLiteral("GNC - GAS NATURAL COMPRIMIDO") : QStringLiteral("ARTÍCULO DE PRUEBA %1").arg(id),
                 unitOf(id), internalTaxOf(id), 21, gas ? 455.0 : priceOf(id) * 0.6,
                 categoryOf(id) == 3 ? QStringLiteral("SHOP") : QStringLiteral("GRAVADO")});
        price({id, 1, priceOf(id)});
    }
}

void insertCustomers(QSqlDatabase &db, const BenchSize &size)
{
    // Indexed by c % 4, so customers cycle through the four provinces and the four tax conditions.
    static const char *const provinces[] = {"BUENOS AIRES", "Córdoba", "SANTA FE", "MENDOZA"};
    static const char *const conditions[] = {"RESP. INSCRIP.", "Consumidor Final", "MONOTRIBUTO", "EXENTO"};
    PreparedInsert customer(db, QStringLiteral("T_CLIENTES"),
                            {QStringLiteral("T_CLI_CTA"), QStringLiteral("T_CLI_EMP"), QStringLiteral("T_CLI_NOM"),
                             QStringLiteral("T_CLI_DIR"), QStringLiteral("T_CLI_LOC"), QStringLiteral("T_CLI_CP"),
                             QStringLiteral("T_CLI_PRO"), QStringLiteral("T_CLI_TEL"), QStringLiteral("T_CLI_CUIT"),
                             QStringLiteral("T_CLI_DNI"), QStringLiteral("T_CLI_CONTRIB")});
    for (int c = 1; c <= size.customers; ++c) {
        // Every fifth customer gets the company text "NINGUNA"; the CUIT pads the number to eight
        // digits (c = 7 gives 30-00000007-5) and the DNI is 20000000 + c.
        customer({c, c % 5 == 0 ? QStringLiteral("NINGUNA") : QStringLiteral("Cliente de Prueba %1 S.A.").arg(c),
                  QStringLiteral("Titular %1").arg(c), QStringLiteral("Calle %1").arg(c), QStringLiteral("Localidad"),
                  QStringLiteral("2000"), QString::fromUtf8(provinces[c % 4]), QStringLiteral("0341 400-%1").arg(c),
                  QStringLiteral("30-%1-5").arg(c, 8, 10, QLatin1Char('0')), QString::number(20000000 + c),
                  QString::fromUtf8(conditions[c % 4])});
    }
}

// Inserts a document with 3 lines whose amounts add up to its totals.
class DocumentWriter
{
public:
    // Prepares the header and line inserts once for all documents; m_articles bounds
    // saleableArticle's choice.
    explicit DocumentWriter(QSqlDatabase &db, int articles)
        : m_articles(articles),
          m_header(db, QStringLiteral("FAC_OUT"),
                   {QStringLiteral("ID"), QStringLiteral("FOUT_FECHA"), QStringLiteral("FOUT_PVENTA"),
                    QStringLiteral("FOUT_NUM"), QStringLiteral("FOUT_TIPO"), QStringLiteral("TOTAL"),
                    QStringLiteral("NETO_GRAV"), QStringLiteral("IMP_NGRAV"), QStringLiteral("FOUT_TOTIVA"),
                    QStringLiteral("FOUT_IVAPORC"), QStringLiteral("CLI_COD"), QStringLiteral("CLI_NAME"),
                    QStringLiteral("CLI_CUIT"), QStringLiteral("CLI_COND"), QStringLiteral("FOUT_TURNO")}),
          m_line(db, QStringLiteral("FACT_OUT"),
                 {QStringLiteral("FCOUT_ID"), QStringLiteral("FCOUT_PROD_ID"), QStringLiteral("FCOUT_RUB"),
                  QStringLiteral("FCOUT_UNID"), QStringLiteral("FCOUT_DESCR"), QStringLiteral("FCOUT_CANT"),
                  QStringLiteral("FCOUT_PVENTA"), QStringLiteral("FCOUT_IMP_NGRAV"), QStringLiteral("FCOUT_IVA"),
                  QStringLiteral("FCOUT_NETO"), QStringLiteral("FCOUT_IVA_PORC"), QStringLiteral("FCOUT_TOTAL")})
    {}

    void write(int id, const QString &date, int pointOfSale, int number, const QString &letter, int customer,
               const QString &condition)
    {
        static const char *const shifts[] = {"MAÑANA", "TARDE", "NOCHE"};
        // The header's totals are the sums of its lines, so lines are written first and the header
        // last.
        double total = 0, net = 0, nonTaxed = 0, vat = 0;
        for (int l = 0; l < 3; ++l) {
            // The three lines use k = 3·id, 3·id + 7919 and 3·id + 15838, which usually land on
            // three different articles.
            const int article = saleableArticle(qint64(id) * 3 + l * 7919, m_articles);
            // Quantities cycle 1, 2, 3 with id + l.
            const int quantity = 1 + (id + l) % 3;
            const double lineTotal = quantity * priceOf(article);
            const double lineTax = quantity * internalTaxOf(article);
            // VAT is the remainder after the net, so tax + net + VAT equals the line total
            // exactly. For example, article 9 × 2: total 3800, tax 140, net 3660 / 1.21 =
            // 3024.7934, VAT 635.2066.
            const double lineNet = round4((lineTotal - lineTax) / 1.21);
            const double lineVat = round4(lineTotal - lineTax - lineNet);
            m_line({id, article, categoryOf(article), unitOf(article),
                    QStringLiteral("ARTÍCULO DE PRUEBA %1").arg(article), quantity, priceOf(article), lineTax, lineVat,
                    lineNet, 21, lineTotal});
            total += lineTotal;
            net += lineNet;
            nonTaxed += lineTax;
            vat += lineVat;
        }
        // The sums are rounded again since adding four-decimal values in floating point can leave
        // stray digits; the shift cycles by id % 3.
        m_header({id, date, pointOfSale, number, letter, round4(total), round4(net), round4(nonTaxed), round4(vat), 21,
                  customer, QStringLiteral("Cliente de Prueba %1 S.A.").arg(customer),
                  QStringLiteral("30-%1-5").arg(customer, 8, 10, QLatin1Char('0')), condition,
                  QString::fromUtf8(shifts[id % 3])});
    }

private:
    int m_articles;
    PreparedInsert m_header;
    PreparedInsert m_line;
};

void insertDocuments(QSqlDatabase &db, const BenchSize &size)
{
    DocumentWriter writer(db, size.articles);
    // Invoices take ids 1 to invoices; odd ones are letter A for an RI customer, even ones B for
    // CF, all on point of sale 5, numbered by i; 1 + (i·7) % customers always lies in 1 to
    // customers.
    for (int i = 1; i <= size.invoices; ++i) {
        const bool a = i % 2;
        writer.write(i, dateOf(i - 1, size.invoices), 5, i, a ? QStringLiteral("A") : QStringLiteral("B"),
                     1 + (i * 7) % size.customers, a ? QStringLiteral("RI") : QStringLiteral("CF"));
    }
    // Notes continue the ids after the invoices so FAC_OUT ids stay distinct, restart their
    // numbers at 1 on point of sale 1, spread their own dates over the month, and make every fifth
    // one EX.
    for (int j = 1; j <= size.notes; ++j)
        writer.write(size.invoices + j, dateOf(j - 1, size.notes), 1, j, QStringLiteral("R"),
                     1 + (j * 11) % size.customers, j % 5 ? QStringLiteral("RI") : QStringLiteral("EX"));
}

void insertLoads(QSqlDatabase &db, const BenchSize &size)
{
    PreparedInsert load(db, QStringLiteral("T_CARGAS"),
                        {QStringLiteral("ID"), QStringLiteral("F_COMP"), QStringLiteral("T_TIPOCARGA"),
                         QStringLiteral("N_COMP"), QStringLiteral("IMP_CARGA"), QStringLiteral("VOL_CARGA"),
                         QStringLiteral("N_ITC"), QStringLiteral("N_IVA"), QStringLiteral("N_CLIENTE"),
                         QStringLiteral("HORA"), QStringLiteral("N_PV")});
    for (int k = 1; k <= size.loads; ++k) {
        const QString date = dateOf(k - 1, size.loads);
        // Volumes run from 5.0 to 39.9: k = 123 gives 5 + 12.3 = 17.3.
        const double volume = 5 + (k % 350) / 10.0;
        // Spreads times over the day: k = 100 gives 99700 % 86400 = 13300 s, 03:41:40.
        const QTime time = QTime(0, 0).addSecs((k * 997) % 86400);
        // The amount is rounded to cents; three loads in four go to customer 1 and each fourth to
        // 1 + k % customers.
        load({k, date, 3, k, std::round(volume * 689.90 * 100) / 100, volume, 18.45, 21,
              k % 4 ? 1 : 1 + k % size.customers, date + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss")),
              689.90});
    }
}

// Every generated row of the KTZ database, in one transaction.
void insertKtzRows(QSqlDatabase &db, const BenchSize &size)
{
    // All rows are committed together; a throw before the commit leaves the transaction
    // uncommitted.
    if (!db.transaction())
        throw GenerationError{db.lastError().text()};
    insertCatalogue(db, size);
    insertCustomers(db, size);
    insertDocuments(db, size);
    insertLoads(db, size);
    if (!db.commit())
        throw GenerationError{db.lastError().text()};
}

// Runs script with isql-fb from a file, as the servers' administrator.
void runIsql(const QString &script)
{
    // The temporary file holds the script and is removed when it goes out of scope; the flush
    // makes sure isql-fb reads the whole script before the process starts.
    QTemporaryFile file;
    if (!file.open())
        throw GenerationError{QStringLiteral("cannot write the isql script")};
    file.write(script.toUtf8());
    file.flush();
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // The script is written as UTF-8, so the client character set is UTF8 as well; -i makes
    // isql-fb read the file.
    isql.start(QStandardPaths::findExecutable(QStringLiteral("isql-fb")),
               {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-n"), QStringLiteral("-ch"),
                QStringLiteral("UTF8"), QStringLiteral("-i"), file.fileName()});
    // Waits at most 120 s; a timeout, a crash or a non-zero exit throws with the merged output as
    // the message.
    const bool done = isql.waitForFinished(120000);
    if (!done || isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0)
        throw GenerationError{QStringLiteral("isql-fb: ") + QString::fromUtf8(isql.readAll())};
}

QString sqlLiteral(const QString &text)
{
    // Doubles quotes inside the text: it's becomes 'it''s'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Firebird measures an index's selectivity when the index is made, here on
// empty tables, and not again until asked (a database restored from its
// backup has them measured). Without them the planner drives the invoice
// lines' read from a scan of FACT_OUT, once per document, which no station's
// database would do.
void computeIndexStatistics(QSqlDatabase &db)
{
    QSqlQuery names(db);
    // Only user indexes: a null system flag counts as 0.
    if (!names.exec(
            QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        throw GenerationError{names.lastError().text()};
    QStringList indexes;
    while (names.next())
        indexes << names.value(0).toString();
    // Releases the result set before the SET STATISTICS statements run on the same connection.
    names.finish();
    for (const QString &index : indexes) {
        QSqlQuery statistics(db);
        // One statement per index; the first failure stops the loop and names the index.
        if (!statistics.exec(QStringLiteral("SET STATISTICS INDEX ") + index))
            throw GenerationError{index + QStringLiteral(": ") + statistics.lastError().text()};
    }
}

} // namespace

BenchSize BenchSize::ofScale(double scale)
{
    // Rounds scale × perUnit and never returns below 1.
    const auto n = [scale](int perUnit) { return std::max(1, int(std::lround(scale * perUnit))); };
    // Per unit of scale the five counts are 1000, 1000, 10000, 4510 and 500, with the first raised
    // to at least 11 and the second capped at 9999. Scale 0.01 gives 11, 10, 100, 45 and 5.
    return BenchSize{std::max(n(1000), 11), std::min(n(1000), 9999), n(10000), n(4510), n(500)};
}

bool createKtzDatabase(const QString &path, const BenchSize &size, QString *error)
{
    return withNewDatabase(path, error, [&](QSqlDatabase &db) {
        // Schema first, then the rows, on the same private connection.
        runScript(db, sourceFileText(QStringLiteral("schema/ktz.sqlite.sql")));
        insertKtzRows(db, size);
    });
}

bool createFirebirdKtzDatabase(const FirebirdServer &server, const QString &path, const BenchSize &size, QString *error)
{
    const QString name = QUuid::createUuid().toString();
    bool ok = false;
    try {
        // The database is named as address:path, so isql-fb creates it on the server rather than
        // locally.
        QString script = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 DEFAULT CHARACTER SET UTF8;\n")
                             .arg(sqlLiteral(server.address() + QLatin1Char(':') + path), sqlLiteral(server.user),
                                  sqlLiteral(server.password));
        // The schema is split into statements and re-joined with ";" terminators, then run in the
        // same isql-fb session as CREATE DATABASE.
        for (const QString &statement : splitSqlScript(sourceFileText(QStringLiteral("schema/ktz.firebird.sql"))))
            script += statement + QStringLiteral(";\n");
        runIsql(script + QStringLiteral("COMMIT;\n"));
        // The db object lives inside the try, so it is gone before removeDatabase below on both
        // success and failure.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setDatabaseName(path);
        db.setUserName(server.user);
        db.setPassword(server.password);
        if (!db.open())
            throw GenerationError{db.lastError().text()};
        insertKtzRows(db, size);
        // Runs after the rows are in; see the comment above computeIndexStatistics.
        computeIndexStatistics(db);
        db.close();
        ok = true;
    } catch (const GenerationError &e) {
        *error = path + QStringLiteral(": ") + e.text;
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool loadOrvaDatabase(QSqlDatabase &db, const QString &schemaFile, const QString &ktzPath, QString *error,
                      const QString &ktzServer)
{
    try {
        runScript(db, sourceFileText(schemaFile));
        QString rows = sourceFileText(QStringLiteral("bench/orva.bench.sql"));
        // Quotes are doubled in the values, so the placeholders are expected inside quoted SQL
        // literals; an empty ktzServer replaces its placeholder with empty text.
        rows.replace(QStringLiteral("@KTZ_DB@"), QString(ktzPath).replace(QLatin1Char('\''), QStringLiteral("''")));
        rows.replace(QStringLiteral("@KTZ_SERVER@"),
                     QString(ktzServer).replace(QLatin1Char('\''), QStringLiteral("''")));
        runScript(db, rows);
        return true;
    } catch (const GenerationError &e) {
        *error = e.text;
        return false;
    }
}

bool createOrvaDatabase(const QString &path, const QString &ktzPath, QString *error, const QString &ktzServer)
{
    // Wraps loadOrvaDatabase's bool result back into an exception so withNewDatabase adds the path
    // to the message.
    return withNewDatabase(path, error, [&](QSqlDatabase &db) {
        QString failure;
        if (!loadOrvaDatabase(db, QStringLiteral("schema/orva.sqlite.sql"), ktzPath, &failure, ktzServer))
            throw GenerationError{failure};
    });
}
