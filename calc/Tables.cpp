#include "calc/Tables.h"

#include "Zdyzh/Zdyzh.h"

namespace calc {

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
