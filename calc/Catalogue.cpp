#include "calc/Catalogue.h"

#include "rtl/convert.h"

namespace calc {

namespace {

std::string NumberedTerm(const ScheduleRow& row) {
    return "第" + rtl::IntToStr(row.term) + "期";
}

std::string ReachedTerm(const ScheduleRow& row) {
    return "期内(" + rtl::IntToStr(row.termMonths) + "个月)";
}

const Product kProducts[] = {
    {DepositType::Demand, "活期", "ledger", "demand-deposit ledger worked out", "活期存款明细", "",
     InputKind::Ledger, false, false, nullptr, nullptr},
    {DepositType::Time, "整存整取", "time", "lump-sum time deposit schedule", "整存整取利息计算",
     "期数", InputKind::LumpSum, true, true, NumberedTerm, TimeDepositSchedule},
    {DepositType::Flexible, "定活两便", "flexible", "flexible deposit schedule", "定活两便利息计算",
     "摘要", InputKind::LumpSum, false, true, ReachedTerm, FlexibleDepositSchedule},
};

} // namespace

std::span<const Product> Catalogue() {
    return kProducts;
}

const Product& ProductOf(DepositType type) {
    return kProducts[static_cast<int>(type)];
}

} // namespace calc
