// 活期: the saver's ledger of dated deposits and withdrawals, worked out in the result grid
// (Demand.cpp); it takes no fields.

#include "calc/Catalogue.h"

namespace calc {

// The catalogue's row for 活期.
extern const Product kDemandProduct;
const Product kDemandProduct{
    .type = DepositType::Demand,
    .name = "活期",
    .command = "ledger",
    .description = "demand-deposit ledger worked out",
    .pageTitle = "活期存款明细",
    .firstHeading = "",
    .input = InputKind::Ledger,
    .fields = {},
    .intervalAction = "",
    .printable = false,
    .schedule = nullptr,
    .savings = nullptr,
    .listedRate = nullptr,
    .compared = false,
};

} // namespace calc
