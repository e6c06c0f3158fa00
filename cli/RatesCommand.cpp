#include "cli/RatesCommand.h"

#include "calc/RateSetTable.h"
#include "cli/TypedJson.h"

namespace cli {

CLI::App* AddRatesCommand(CLI::App& app, RatesCommand& rates) {
    CLI::App* command = app.add_subcommand("rates", "the rate set in force");
    command->require_subcommand(1);
    CLI::App* show =
        command->add_subcommand("show", "every rate of the set, a row for each change");
    AddTableOptions(*show, rates.tables);
    AddFormatOptions(*show, rates.format, rates.output);
    return show;
}

void RunRatesShowCommand(const RatesCommand& command, Destination& out) {
    const calc::LoadedTables loaded = LoadTables(command.tables);
    const calc::RateSetTable table = calc::RateSetInForce(command.tables.View(loaded));
    nlohmann::ordered_json columns = nlohmann::ordered_json::array();
    for (const calc::RateSetColumn& column : table.columns) {
        columns.push_back({{"code", column.code}, {"name", column.name}});
    }
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (int row = 1; row < table.grid.RowCount(); ++row) {
        nlohmann::ordered_json rates = nlohmann::ordered_json::object();
        for (std::size_t col = 0; col < table.columns.size(); ++col) {
            rates[table.columns[col].code] = table.grid.Cell(static_cast<int>(col) + 1, row);
        }
        rows.push_back({{"date", table.grid.Cell(0, row)}, {"rates", std::move(rates)}});
    }
    nlohmann::ordered_json json = {{"inputs", ConventionsJson(command.tables.conventions)},
                                   {"columns", std::move(columns)},
                                   {"rows", std::move(rows)}};
    Deliver(out, {table.grid, std::nullopt, false, std::move(json), command.tables.Note()},
            command.format);
}

} // namespace cli
