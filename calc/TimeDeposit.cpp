// 整存整取: a lump sum for a term of three months to five years, rolled over at maturity unless
// the saver said otherwise; its schedule is the term engine's (TermSchedule.cpp).

#include "calc/Catalogue.h"
#include "rtl/convert.h"

namespace calc {

namespace {

constexpr FieldUse kFields[] = {{Field::Amount, true},     {Field::Deposit, true},
                                {Field::Withdrawal, true}, {Field::Term, true, kTerms},
                                {Field::Rollover},         {Field::Rate}};

std::string NumberedTerm(const ScheduleRow& row) {
    return rtl::NumberedText("第", row.term, "期");
}

} // namespace

// The catalogue's row for 整存整取.
extern const Product kTimeProduct;
const Product kTimeProduct{
    .type = DepositType::Time,
    .name = "整存整取",
    .command = "time",
    .description = "lump-sum time deposit schedule",
    .pageTitle = "整存整取利息计算",
    .firstHeading = "期数",
    .input = InputKind::LumpSum,
    .fields = kFields,
    .intervalAction = "",
    .printable = true,
    .schedule =
        [](const Inputs& inputs, const Tables& tables, ScheduleSink& sink) {
            return RolledTermSchedule({&kTimeProduct, NumberedTerm}, inputs, tables, sink);
        },
    .savings = nullptr,
    .listedRate = nullptr,
    .compared = true,
};

} // namespace calc
