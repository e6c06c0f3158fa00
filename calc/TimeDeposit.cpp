// 整存整取: a lump sum for a term of three months to five years, rolled over at maturity unless
// the saver said otherwise; its schedule is the term engine's (TermSchedule.cpp).

#include "calc/Catalogue.h"

#include <algorithm>
#include <charconv>

namespace calc {

namespace {

constexpr FieldUse kFields[] = {{Field::Amount, true},     {Field::Deposit, true},
                                {Field::Withdrawal, true}, {Field::Term, true, kTerms},
                                {Field::Rollover},         {Field::Rate}};

std::string NumberedTerm(const ScheduleRow& row) {
    // Written in place: every row of a long schedule or a large book has one.
    char label[32] = "第";
    char* end = std::to_chars(label + 3, label + sizeof label - 3, row.term).ptr;
    return std::string(label, std::copy_n("期", 3, end));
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
