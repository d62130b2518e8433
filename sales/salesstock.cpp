/*
 * Writes the V_MV_STOCK movements of one sales document. An invoice gets one row per line read
 * from the source database, and a fuel load gets a single row for the gas article. Each row is
 * built by a function that writeIgnoringErrors calls inside an IgnoreAll error scope. A line that
 * cannot be built, or that the database refuses, is handed to the caller's StockLineLeftOut
 * callback, and the rest of the document goes on. GrabaStockVenta is the entry point; it chooses
 * the path by doc.isInvoice.
 */
#include "sales/salesstock.h"
#include "catalogue/articlekey.h"
#include "services/sharedservices.h"
#include "services/statement.h"
#include "services/svctools.h"
#include "stock/stockmovements.h"

namespace {

// The outgoing quantity of a sold quantity: a positive one is negated, zero
// or less is kept. Null is written as 0; a text that is no number fails.
QString outgoing(const QVariant &quantity, const QString &column)
{
    // A null or invalid quantity goes to SqlLiteral::number as it is, with no sign change.
    if (quantity.isNull() || !quantity.isValid())
        return SqlLiteral::number(quantity);
    const double q = doubleOf(quantity, column);
    // A sale of 12.5 is written as -12.5, while -3 stays -3 and 0 stays 0.
    return plainNumber(q > 0 ? -q : q);
}

QString number(const Recordset &line, const QString &column)
{
    return SqlLiteral::number(line.value(column));
}

// The V_MV_STOCK row of the current invoice line.
FieldList invoiceLineMovement(const Recordset &line, const VoucherIdentity &voucher, int lineNumber)
{
    // The same quoted code fills both ARTMONEDA and IDDEPOSITO.
    const QString store = QStringLiteral("'   1'");
    return {
        {QStringLiteral("IDARTICULO"),
         SqlLiteral::text(
             articleKey(line.value(QStringLiteral("fcout_prod_id")), line.value(QStringLiteral("fcout_rub"))))},
        {QStringLiteral("IDUNIDAD"), SqlLiteral::code(columnText(line, QStringLiteral("fcout_unid")), 4)},
        {QStringLiteral("DESCRIPCION"), SqlLiteral::text(columnText(line, QStringLiteral("fcout_descr")))},
        {QStringLiteral("CANTIDAD"), outgoing(line.value(QStringLiteral("fcout_cant")), QStringLiteral("fcout_cant"))},
        {QStringLiteral("PRECIOVENTA"), number(line, QStringLiteral("fcout_pventa"))},
        {QStringLiteral("IMPUESTOS"), number(line, QStringLiteral("FCOUT_IMP_NGRAV"))},
        {QStringLiteral("IVARI"), number(line, QStringLiteral("FCOUT_IVA"))},
        {QStringLiteral("SECUENCIA"), QString::number(lineNumber)},
        {QStringLiteral("ARTMONEDA"), store},
        {QStringLiteral("TC"), SqlLiteral::text(voucher.tc)},
        {QStringLiteral("IDCOMPROBANTE"), SqlLiteral::text(voucher.origin())},
        {QStringLiteral("IDCOMPLEMENTO"),
         SvcTools::ValueText(line.value(QStringLiteral("FCOUT_ID")), QStringLiteral("FCOUT_ID"))},
        {QStringLiteral("FECHA"), SqlLiteral::text(dateText(line.value(QStringLiteral("FOUT_FECHA"))))},
        {QStringLiteral("IDDEPOSITO"), store},
    };
}

// The single V_MV_STOCK row of a fuel load: the gas article going out.
FieldList loadMovement(const GncArticle &gnc, const SalesDocument &doc, const VoucherIdentity &voucher)
{
    // A load has one movement, so SECUENCIA is fixed at 1; IDCOMPLEMENTO takes the entry number
    // unquoted.
    return {
        {QStringLiteral("IDARTICULO"), SqlLiteral::text(gnc.code)},
        {QStringLiteral("DESCRIPCION"), SqlLiteral::text(gnc.description)},
        {QStringLiteral("IDUNIDAD"), SqlLiteral::text(gnc.unit)},
        {QStringLiteral("CANTIDAD"), outgoing(doc.volume, QStringLiteral("VOL_CARGA"))},
        {QStringLiteral("PRECIOVENTA"), SqlLiteral::number(doc.unitPrice)},
        {QStringLiteral("SECUENCIA"), QStringLiteral("1")},
        {QStringLiteral("TC"), SqlLiteral::text(voucher.tc)},
        {QStringLiteral("IDCOMPROBANTE"), SqlLiteral::text(voucher.origin())},
        {QStringLiteral("IDCOMPLEMENTO"), doc.entryNumber()},
    };
}

// Writes one stock line in a region whose errors are logged and skipped: a
// line that cannot be converted or that the database refuses is left out
// and comes back. A refusal may come when the line is sent, after this
// returns.
void writeIgnoringErrors(RunContext &context, int lineNumber, const std::function<FieldList()> &movement,
                         const StockLineLeftOut &leftOut)
{
    ErrorHandling &errors = context.svc.errors;
    ErrorHandling::Scope ignore(errors, QStringLiteral("GrabaStockVenta"), ErrorHandling::Mode::IgnoreAll);
    errors.attempt([&] {
        FieldList fields;
        try {
            // Building the fields can throw, for instance when doubleOf meets a quantity text that
            // is no number. The line is reported to leftOut first, then rethrown so attempt logs
            // and skips it.
            fields = movement();
        } catch (const RunTimeError &failure) {
            leftOut(LeftOutStockLine{lineNumber, failure.error().description});
            throw;
        }
        // The refusal handler copies leftOut and the failure site because it may run after this
        // function has returned, when the row is sent or committed.
        writeStockMovementGoingOnPast(
            context.orva(), fields,
            [&errors, site = errors.failureSite(), lineNumber, leftOut](const RunError &refused) {
                errors.skippedAt(site, refused);
                leftOut(LeftOutStockLine{lineNumber, refused.description});
            });
    });
}

void writeInvoiceLines(SalesContext &sales, const SalesDocument &doc, const VoucherIdentity &voucher,
                       const StockLineLeftOut &leftOut)
{
    RunContext &context = sales.context;
    Recordset lines = context.source.OpenRecordset(invoiceLinesQuery(doc));
    int lineNumber = 0;
    // If the recordset fails to open, the loop writes nothing.
    for (; lines.isOpen() && !lines.eof(); lines.moveNext()) {
        ++lineNumber; // a lost line keeps its number
        // The builder reads the current row through the captured recordset, so it must run before
        // moveNext. writeIgnoringErrors calls it at once, which keeps that order.
        writeIgnoringErrors(
            context, lineNumber, [&] { return invoiceLineMovement(lines, voucher, lineNumber); }, leftOut);
    }
}

} // namespace

QString signedNumberText(double value)
{
    // A value of 0 or more gets a leading space: 1 becomes " 1" and -2 stays "-2". The branch is
    // then put into the query as text in that form.
    return value < 0 ? plainNumber(value) : QLatin1Char(' ') + plainNumber(value);
}

QString invoiceLinesQuery(const SalesDocument &doc)
{
    // The placeholders are filled in order: branch as text, number as a number, letter as text.
    return Statement(QStringLiteral(
                         "SELECT  FAC_OUT.CLI_NAME ,FAC_OUT.FOUT_PVENTA , FAC_OUT.FOUT_NUM , FAC_OUT.FOUT_TIPO,"
                         "FAC_OUT.FOUT_FECHA,FACT_OUT.* FROM FACT_OUT INNER JOIN FAC_OUT ON FACT_OUT.FCOUT_ID = "
                         "FAC_OUT.ID WHERE FAC_OUT.FOUT_PVENTA={} AND FAC_OUT.FOUT_NUM={} AND FAC_OUT.FOUT_TIPO={}"))
        .text(signedNumberText(numericValue(doc.branch)))
        .number(numericValue(doc.number))
        .text(doc.letter);
}

void GrabaStockVenta(SalesContext &sales, const SalesDocument &doc, const VoucherIdentity &voucher,
                     const StockLineLeftOut &leftOut)
{
    // This scope names errors GrabaStockVenta for the whole call, and each line opens its own
    // IgnoreAll scope inside it.
    ErrorHandling::Scope named(sales.context.svc.errors, QStringLiteral("GrabaStockVenta"),
                               ErrorHandling::Mode::NameOnly);
    if (doc.isInvoice)
        writeInvoiceLines(sales, doc, voucher, leftOut);
    else
        writeIgnoringErrors(
            sales.context, 1, [&] { return loadMovement(sales.gnc, doc, voucher); }, leftOut);
}
