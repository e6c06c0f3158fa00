#pragma once
// The rate table and the tax table every calculation reads, the names of the files they come
// from, and loading them.

#include "Zdyzh/Grid.h"
#include "rates/Rates.h"

#include <string>

namespace calc {

// The program's own data files: the rate and tax histories beside the program, the user guide and
// the ledger template in the current folder.
inline constexpr char kRateFile[] = "vantel利率.dhf";
inline constexpr char kTaxFile[] = "vantel利息税率.dhf";
inline constexpr char kInstructionsFile[] = "vantel说明.txt";
inline constexpr char kLedgerTemplate[] = "vantelhq.dhf";

// The rate table and the tax table a calculation reads.
struct Tables {
    const Zdyzh::Grid& rates;
    const rates::TaxTable& tax;
};

// The tax file read into the grid, and the tax table built from it.
rates::TaxTable LoadTaxTable(const std::string& taxFile, Zdyzh::Grid& grid);

// Both tables held together, loaded as start-up loads them: the tax file first, then the rates.
struct LoadedTables {
    Zdyzh::Grid rates;
    rates::TaxTable tax;

    Tables View() const { return {rates, tax}; }
};
LoadedTables LoadTables(const std::string& rateFile, const std::string& taxFile);

} // namespace calc
