/*
 * Returns a customer's totals by way of the global gCstCode record.
 */
#include "customertotals.h"

#include "records/customers.h"

void zem::rereadCustomerTotals(Money key, Money &salesTotal, Money &points)
{
    LoadCstPanmeJumsu(key);
    salesTotal = gCstCode.CcdPanme;
    points = gCstCode.CcdJumsu;
}
