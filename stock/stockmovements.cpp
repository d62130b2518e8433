/*
 * Builds the V_MV_STOCK insert from the given columns and runs it on the connection, either
 * raising a refusal or handing it to onFailure through executeGoingOnPast.
 */
#include "stock/stockmovements.h"
#include "services/connection.h"
#include "services/statement.h"

QString stockMovementStatement(const FieldList &columns)
{
    return insertStatement(QStringLiteral("INSERT INTO V_MV_STOCK"), columns);
}

void writeStockMovement(Connection &orva, const FieldList &columns)
{
    orva.executeOrThrow(stockMovementStatement(columns));
}

void writeStockMovementGoingOnPast(Connection &orva, const FieldList &columns,
                                   const std::function<void(const RunError &)> &onFailure)
{
    orva.executeGoingOnPast(stockMovementStatement(columns), onFailure);
}
