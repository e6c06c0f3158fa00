// The demand ledger worked out on a grid of fuzzed cells: lines of the input fill the entry rows,
// tabs separate date, summary and amount.

#include "Zdyzh/Grid.h"
#include "calc/Demand.h"
#include "rates/Rates.h"
#include "rtl/errors.h"

#include <string_view>

namespace {

// Source row 0 goes to grid row 0 and source row r to r + 1, leaving grid row 1 blank: three
// source rows fill grid rows 0, 2 and 3 of 4. The first row sets the width, so there must be one
// and none may be longer.
Zdyzh::Grid Table(const std::vector<std::vector<std::string>>& rows) {
    Zdyzh::Grid grid(static_cast<int>(rows[0].size()) + 1, static_cast<int>(rows.size()) + 1, 0, 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            grid.SetCell(static_cast<int>(c) + 1, r == 0 ? 0 : static_cast<int>(r) + 1, rows[r][c]);
        }
    }
    return grid;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Zdyzh::Grid rates = Table(
        {{"N4.0", "N2.0", "N2.0", "C0"}, {"1900", "1", "1", "0.72"}, {"2008", "11", "27", "0.36"}});
    static const rates::TaxTable tax = rates::BuildTaxTable(Table(
        {{"N4.0", "N2.0", "N2.0", "N5.2"}, {"1900", "1", "1", "0"}, {"1999", "11", "1", "20"}}));

    Zdyzh::Grid ledger(5, 22, 0, 2);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    // Entries go in rows 2 to 21, so input beyond 20 lines is ignored.
    for (int row = 2; row < 22 && !rest.empty(); ++row) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        // Drops the line and its newline; min covers a last line without one, where "ab" would
        // otherwise ask for 3 of 2 characters.
        rest.remove_prefix(std::min(rest.size(), line.size() + 1));
        std::string_view fields = line;
        for (int col = 1; col <= 3; ++col) {
            const std::string_view field = fields.substr(0, fields.find('\t'));
            ledger.SetCell(col, row, std::string(field));
            fields.remove_prefix(std::min(fields.size(), field.size() + 1));
        }
    }
    try {
        // An exception of another type escapes and ends the run as a finding.
        calc::CalcDemandLedger(ledger, {rates, tax});
    } catch (const rtl::Exception&) {
    }
    return 0;
}
