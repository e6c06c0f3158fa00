// 定活两便: a lump sum without a term, earning a share of the rate of the term its holding
// reached; its schedule is the term engine's (TermSchedule.cpp).

#include "calc/Catalogue.h"
#include "rtl/convert.h"

namespace calc {

namespace {

constexpr FieldUse kFields[] = {
    {Field::Amount, true}, {Field::Deposit, true}, {Field::Withdrawal, true}, {Field::Rate}};

std::string ReachedTerm(const ScheduleRow& row) {
    return rtl::NumberedText("期内(", row.termMonths, "个月)");
}

} // namespace

// The catalogue's row for 定活两便.
extern const Product kFlexibleProduct;
const Product kFlexibleProduct{
    .type = DepositType::Flexible,
    .name = "定活两便",
    .command = "flexible",
    .description = "flexible deposit schedule",
    .pageTitle = "定活两便利息计算",
    .firstHeading = "摘要",
    .input = InputKind::LumpSum,
    .fields = kFields,
    .intervalAction = "",
    .printable = true,
    // 60 per cent of the rate of the term reached; there is no rollover to decline.
    .schedule =
        [](const Inputs& inputs, const Tables& tables, ScheduleSink& sink) {
            return ReachedTermSchedule({.product = &kFlexibleProduct,
                                        .termLabel = ReachedTerm,
                                        .interestShare = 0.6L,
                                        .declinesRollover = false,
                                        .pricedWholeByRule = true},
                                       inputs, tables, sink);
        },
    .savings = nullptr,
    .listedRate = nullptr,
    .compared = true,
};

} // namespace calc
