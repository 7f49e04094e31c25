#pragma once

// A mid-day cash deposit of the logged-on cashier on the business date, numbered per
// day in TemDepsCs and logged.

#include "foundation/money.h"

#include <QString>

namespace zem {

enum class DepositResult {
    Stored,
    Nothing, // amount 0: nothing to store
    WrongPassword, // nothing stored or logged
    Failed, // the database refused the row: nothing logged
};

// The shop-wide deposit password (setting "PosDepositPass"); empty asks none.
QString depositPassword();

// Checks typed against password (exactly, when password is not empty), then stores and
// logs the deposit.
DepositResult saveDeposit(Money amount, const QString &password, const QString &typed);

} // namespace zem
