/*
 * Generates the delivery-slip writers from the macro that held slips also use.
 */
#include "deliverystore.h"

#include "store/slipwrite.h"

ZEM_SLIP_FAMILY_WRITERS(Bdl, "BdlChitCs", "BdlGodsCs", gBdlChitCs, gBdlGodsCs)
