#pragma once

// The database fixture of the lookup tests.

#include "foundation/runstate.h"
#include "records/masterdb.h"

namespace {

// The lookups on both engines, scale barcodes starting with "21".
class LookupDbTest : public zemtest::MasterDbTest
{
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gsJulBarcode1 = QStringLiteral("21");
    }
    void TearDown() override
    {
        gsJulBarcode1.clear();
        MasterDbTest::TearDown();
    }
};

} // namespace
