#include "calc/Tables.h"

#include "Zdyzh/Zdyzh.h"

namespace calc {

rates::TaxTable LoadTaxTable(const std::string& taxFile, Zdyzh::Grid& grid) {
    Zdyzh::LoadTableFile(taxFile, grid);
    return rates::BuildTaxTable(grid);
}

LoadedTables LoadTables(const std::string& rateFile, const std::string& taxFile) {
    Zdyzh::Grid taxGrid;
    LoadedTables loaded{Zdyzh::Grid(), LoadTaxTable(taxFile, taxGrid)};
    Zdyzh::LoadTableFile(rateFile, loaded.rates);
    return loaded;
}

} // namespace calc
