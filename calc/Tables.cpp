#include "calc/Tables.h"

#include "Zdyzh/Zdyzh.h"

#include <algorithm>

namespace calc {

long double DepositRate(const Tables& tables, rtl::DateSerial date, int months,
                        rates::EffectiveDay effective) {
    try {
        return rates::RateInForce(tables.rates, date, months, effective);
    } catch (const rates::NoRate&) {
        const std::string missing = tables.rateSetName + "中没有" + rates::TermWords(months) +
                                    "在" + rtl::IsoDate(rtl::DecodeDate(date)) + "的利率：";
        // A certificate carries the rate of its term; the demand rate must come from a set.
        if (months == 0) {
            throw rtl::Exception(missing + "请改用其他利率表");
        }
        throw UnknownRate(missing + "请输入存单上的利率");
    }
}

void RequireDepositColumns(const std::vector<std::string>& headings) {
    std::string missing;
    for (const int months : {0, 3, 6, 12, 24, 36, 60}) {
        const std::string code = rates::ColumnCode({rates::RateProduct::Deposit, months});
        if (std::find(headings.begin(), headings.end(), code) == headings.end()) {
            missing += (missing.empty() ? "" : "、") + code;
        }
    }
    if (!missing.empty()) {
        throw rtl::Exception("不是利率文件：缺少" + missing + "列");
    }
}

rates::TaxTable LoadTaxTable(const std::string& taxFile, Zdyzh::Grid& grid) {
    Zdyzh::LoadTableFile(taxFile, grid);
    return rates::BuildTaxTable(grid);
}

LoadedTables LoadTables(const std::string& rateFile, const std::string& taxFile) {
    Zdyzh::Grid taxGrid;
    LoadedTables loaded;
    loaded.tax = LoadTaxTable(taxFile, taxGrid);
    Zdyzh::LoadTableFile(rateFile, loaded.rates);
    return loaded;
}

LoadedTables LoadTables(const std::string& rateFile, const std::string& productRateFile,
                        const std::string& taxFile, std::string rateSetName) {
    LoadedTables loaded = LoadTables(rateFile, taxFile);
    Zdyzh::LoadTableFile(productRateFile, loaded.productRates.emplace());
    loaded.rateSetName = std::move(rateSetName);
    return loaded;
}

} // namespace calc
