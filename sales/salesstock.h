#pragma once
// The stock movements of a sales document in V_MV_STOCK: an invoice's lines
// from FACT_OUT as outgoing quantities, or a fuel load's single movement of
// the gas article, under the same voucher as the journal entry.

#include "sales/salescontext.h"
#include "sales/salesdocument.h"
#include "sales/voucheridentity.h"

#include <QList>
#include <QString>
#include <functional>

// A stock line of a sales document that was left out: its line number
// (SECUENCIA; 1 for a fuel load) and why (the database's message, or the
// value that could not be converted).
struct LeftOutStockLine
{
    int line = 0;
    QString reason;
};

// Told of a stock line left out, when it is known.
using StockLineLeftOut = std::function<void(const LeftOutStockLine &)>;

// GrabaStockVenta: writes the movements of doc inside its transaction. A row
// that cannot be read, converted or written is left out, logged and told to
// leftOut, and the others are still written (an invoice's line numbers
// count the lost row too). Through the PostgreSQL client the lines travel
// with the document's next statement (see Connection::executeGoingOnPast):
// a refusal by the database may then be told after this returns, at the
// latest when the document commits, so leftOut must not refer to anything
// that ends sooner. Reading an invoice's lines from KTZ goes to the run's
// error handling.
void GrabaStockVenta(SalesContext &sales, const SalesDocument &doc, const VoucherIdentity &voucher,
                     const StockLineLeftOut &leftOut);

// The KTZ selection of an invoice's lines, found by branch, number and
// letter (not by id): the branch with its sign position (" 5"), the number
// as plain digits.
QString invoiceLinesQuery(const SalesDocument &doc);

// A number with a sign position in front: " 5" for 5, "-5" for -5.
QString signedNumberText(double value);
