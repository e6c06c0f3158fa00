/*
 * Declares the options of the rates subcommands and carries out each of them. The parser fills one
 * shared RatesCommand; a Run function then reads it, loads what it needs and hands the Destination
 * a grid with the same facts as JSON, or a picture for the chart. Adding and removing take the
 * same path: read the saver's rows, change them in memory, write the file, then print what was
 * kept. Bad words on the command line raise UsageError, and faults caught from the rate tables and
 * the saver's files are raised again as CalculationFailed.
 */
#include "cli/RatesCommand.h"

#include "calc/ChartSeries.h"
#include "calc/OwnRates.h"
#include "calc/RateSetTable.h"
#include "cli/PageLibrary.h"
#include "cli/ProductOptions.h"
#include "cli/TypedJson.h"
#include "frontend/OwnRateFile.h"

namespace cli {

namespace {

CLI::Option* AddDateOption(CLI::App& command, std::string& date) {
    return command.add_option("--date", date, "the day the rates change (YYYY-MM-DD)")->required();
}

// ParseDate reports a bad day with the option parser's ValidationError; it is raised again as
// UsageError, with the option's name put in front of the message.
rtl::Ymd DateOf(const std::string& text) {
    try {
        return ParseDate(text);
    } catch (const CLI::ValidationError& error) {
        throw UsageError{"--date: " + std::string(error.what())};
    }
}

// Splits each word at its first equals sign: "C12=1.00" gives C12 and 1.00. A word without a sign,
// or starting with one, is refused. The rate stays text, even when empty, and neither half is
// looked at further here; RunRatesAddCommand passes the row to CheckOwnRow before using it.
calc::OwnRateRow RowOf(const RatesCommand& command) {
    calc::OwnRateRow row{DateOf(command.date), {}};
    for (const std::string& given : command.rates) {
        const std::size_t equals = given.find('=');
        if (equals == std::string::npos || equals == 0) {
            throw UsageError{"'" + given + "' is not CODE=RATE"};
        }
        row.rates.push_back({given.substr(0, equals), given.substr(equals + 1)});
    }
    return row;
}

// The saver's rows kept for the set, and where.
struct OwnRows {
    std::string file;
    std::vector<calc::RateSetColumn> columns;
    std::string setName; // without the saver's rows
    calc::OwnRates rows;
};

OwnRows ReadOwnRows(const RatesCommand& command) {
    calc::Conventions bundled = command.tables.conventions;
    // The count is zeroed on a copy so that the file and the set's name are those of the set
    // alone, whatever count the command's conventions hold.
    bundled.ownRows = 0;
    OwnRows own{frontend::OwnRatesFile(bundled), {}, bundled.RateSetName(), {}};
    // An empty path means there is no folder to keep the rows in, so the command stops before it
    // loads a table.
    if (own.file.empty()) {
        throw CalculationFailed{"没有存放自行添加利率的文件夹：请设置HOME或XDG_DATA_HOME"};
    }
    const calc::LoadedTables loaded = LoadTables(command.tables);
    // When no separate product table was loaded the main one stands in for it, so ColumnsOfSet
    // gets two tables either way.
    own.columns =
        calc::ColumnsOfSet(loaded.rates, loaded.productRates ? *loaded.productRates : loaded.rates);
    try {
        own.rows = frontend::ReadOwnRates(own.file, own.columns, own.setName);
    } catch (const std::exception& error) {
        throw CalculationFailed{error.what()};
    }
    return own;
}

// The saver's rows as kept, after the change: a row a day, the rates they give.
void DeliverOwnRows(const RatesCommand& command, const OwnRows& own, Destination& out) {
    calc::Conventions conventions = command.tables.conventions;
    // The count is taken after the change, so the conventions printed match the rows printed. When
    // the last row has been removed it is 0, and ConventionsJson then leaves out rateSetName and
    // ownRows.
    conventions.ownRows = static_cast<int>(own.rows.size());
    const Zdyzh::Grid kept = calc::OwnRatesGrid(own.rows, own.columns);
    // The kept grid has four columns before the rates and two heading rows; the shown one has only
    // the day in front and one heading row. With three rates and two rows, 7 columns by 4 rows
    // become 4 by 3.
    Zdyzh::Grid shown(kept.ColCount() - 3, kept.RowCount() - 1, 0, 1);
    std::vector<std::string> headings = {"日期"};
    for (int col = 4; col < kept.ColCount(); ++col) {
        headings.push_back(kept.Cell(col, 1));
    }
    shown.SetRowCells(0, headings);
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < own.rows.size(); ++i) {
        const calc::OwnRateRow& row = own.rows[i];
        std::vector<std::string> cells = {rtl::IsoDate(row.date)};
        nlohmann::ordered_json rates = nlohmann::ordered_json::object();
        for (int col = 4; col < kept.ColCount(); ++col) {
            // Row i of the saver's lies below the two heading rows of the kept grid, so i = 0 is
            // read from row 2. This relies on OwnRatesGrid keeping the order of own.rows.
            const int at = static_cast<int>(i) + 2;
            cells.push_back(kept.Cell(col, at));
            // An empty cell stays in the printed line to keep the columns in step, but its code is
            // left out of the JSON, which lists only the rates this row gives.
            if (!kept.Cell(col, at).empty()) {
                rates[kept.Cell(col, 0)] = kept.Cell(col, at);
            }
        }
        shown.SetRowCells(static_cast<int>(i) + 1, cells);
        rows.push_back({{"date", rtl::IsoDate(row.date)}, {"rates", std::move(rates)}});
    }
    nlohmann::ordered_json json = {
        {"inputs", ConventionsJson(conventions)}, {"file", own.file}, {"rows", std::move(rows)}};
    Deliver(out, {shown, std::nullopt, false, std::move(json), conventions.InForce()},
            command.format);
}

} // namespace

// The options are bound to the fields of the RatesCommand passed in, so that object must outlive
// the parsing. Several subcommands write to the same field, such as date or output, which works
// because exactly one of them may be given.
RatesCommands AddRatesCommand(CLI::App& app, const CommandWords& words, RatesCommand& rates) {
    CLI::App* command = app.add_subcommand("rates", "the rate set in force, and your own rows");
    if (!words.NeedsOptions("rates")) {
        // All the pointers are null here, so a caller must test them before asking whether a
        // subcommand was used.
        return {};
    }
    command->require_subcommand(1);
    CLI::App* show =
        command->add_subcommand("show", "every rate of the set, a row for each change");
    AddTableOptions(*show, rates.tables);
    AddFormatOptions(*show, rates.format, rates.output);

    CLI::App* add = command->add_subcommand(
        "add", "your own row over a bundled set: the day and the rates that change on it");
    AddDateOption(*add, rates.date);
    add->add_option("RATES", rates.rates,
                    "CODE=RATE for each column that changes (C12=1.00; ? where unknown)")
        ->required();
    AddRateSetOption(*add, rates.tables.rateSet);
    AddFormatOptions(*add, rates.format, rates.output);

    CLI::App* remove = command->add_subcommand("remove", "take your own row for the day out");
    AddDateOption(*remove, rates.date);
    AddRateSetOption(*remove, rates.tables.rateSet);
    AddFormatOptions(*remove, rates.format, rates.output);

    CLI::App* create = command->add_subcommand(
        "new", "a rate set of your own under a name of yours, begun as a copy of a bundled one");
    create->add_option("NAME", rates.name, "its name (邮储银行)")->required();
    // The check applies to a name that is given; without the option the field keeps the default it
    // was built with.
    create->add_option("--from", rates.from, "the bundled set it begins as (default: big-banks)")
        ->check(CLI::IsMember(calc::BundledKeys()));
    AddFormatOptions(*create, rates.format, rates.output);

    CLI::App* chart = command->add_subcommand("chart", "a column's rate over time, as a picture");
    chart->add_option("--code", rates.code, "the column: C12 (default), C0, L36, T7, D36...");
    AddTableOptions(*chart, rates.tables);
    // There is no format option, since the result is a picture; RunRatesChartCommand insists on a
    // file name for it.
    AddOutputOption(*chart, rates.output);
    return {show, add, remove, create, chart};
}

// The words are split before the saver's file is read, and the new row is checked before that file
// is written, so a refused row leaves it as it was.
void RunRatesAddCommand(const RatesCommand& command, Destination& out) {
    const calc::OwnRateRow row = RowOf(command);
    OwnRows own = ReadOwnRows(command);
    try {
        calc::CheckOwnRow(row, own.columns, own.setName);
    } catch (const std::exception& error) {
        throw CalculationFailed{error.what()};
    }
    own.rows = calc::WithOwnRow(std::move(own.rows), row);
    // Written first, printed second: if the printing fails, the change has already been kept.
    frontend::WriteOwnRates(own.file, own.rows, own.columns);
    DeliverOwnRows(command, own, out);
}

void RunRatesRemoveCommand(const RatesCommand& command, Destination& out) {
    const rtl::Ymd date = DateOf(command.date);
    OwnRows own = ReadOwnRows(command);
    try {
        // When WithoutOwnRow throws, the command ends before the write below and the file stays
        // untouched.
        own.rows = calc::WithoutOwnRow(std::move(own.rows), date);
    } catch (const std::exception& error) {
        throw CalculationFailed{error.what()};
    }
    frontend::WriteOwnRates(own.file, own.rows, own.columns);
    DeliverOwnRows(command, own, out);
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
            // Column 0 of the grid is the day, which shifts the rates by one: columns[0] is read
            // from grid column 1. The column list must therefore stay in the grid's order. Empty
            // cells are kept here, unlike in DeliverOwnRows.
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

void RunRatesNewCommand(const RatesCommand& command, Destination& out) {
    calc::Conventions from;
    // Turns the bundled set's key into the value CreateOwnSet takes; AddRatesCommand limits a key
    // that is given to the bundled ones.
    from.SetRateSetKey(command.from);
    try {
        frontend::CreateOwnSet(command.name, frontend::DataFiles(command.programDir), from.rateSet);
    } catch (const std::exception& error) {
        throw CalculationFailed{error.what()};
    }
    // A second set of conventions describes the new set, so that its name and its JSON inputs are
    // worded by the same code as for other commands.
    calc::Conventions created;
    created.rateSet = calc::RateSet::Own;
    created.ownSet = command.name;
    Zdyzh::Grid shown(2, 2, 0, 0);
    shown.SetRowCells(0, {"利率表", created.RateSetName()});
    shown.SetRowCells(1, {"起始于", from.RateSetName()});
    nlohmann::ordered_json json = {{"inputs", ConventionsJson(created)},
                                   {"from", command.from},
                                   {"folder", frontend::OwnSetFolder(command.name)}};
    Deliver(out, {shown, std::nullopt, false, std::move(json), ""}, command.format);
}

namespace {

// "C12", "L36", "T7", "D36": the key whose column the code heads.
std::optional<rates::RateKey> KeyOfCode(const std::string& code) {
    const std::pair<char, rates::RateProduct> products[] = {{'C', rates::RateProduct::Deposit},
                                                            {'L', rates::RateProduct::Instalment},
                                                            {'T', rates::RateProduct::Notice},
                                                            {'D', rates::RateProduct::LargeCd}};
    for (const auto& [letter, product] : products) {
        // Accepts a letter of the table and one to three digits. C12 gives Deposit and 12; C
        // alone, c12 and C1234 give nothing. The length limit also keeps std::stoi well within the
        // range of int.
        if (code.size() > 1 && code.front() == letter &&
            code.find_first_not_of("0123456789", 1) == std::string::npos && code.size() < 5) {
            return rates::RateKey{product, std::stoi(code.substr(1))};
        }
    }
    return std::nullopt;
}

} // namespace

void RunRatesChartCommand(const RatesCommand& command, Destination& out) {
    // The chart needs a real file name, which rateChart is given too; an empty one or "-" is
    // refused before a table is loaded.
    if (command.output.empty() || command.output == "-") {
        throw UsageError{"--output FILE.svg or FILE.png is required"};
    }
    const std::optional<rates::RateKey> key = KeyOfCode(command.code);
    if (!key) {
        throw UsageError{"--code '" + command.code + "' is not a column code (C12, L36, T7, D36)"};
    }
    const calc::LoadedTables loaded = LoadTables(command.tables);
    const std::vector<calc::RatePoint> history =
        calc::RateHistory(command.tables.View(loaded), *key);
    // A code can be well formed and still have no column in this set, for KeyOfCode looks only at
    // its spelling. That shows here, as a history without points.
    if (history.empty()) {
        throw CalculationFailed{command.tables.conventions.RateSetName() + "没有" + command.code +
                                "列"};
    }
    out.Write(PageWriters().rateChart(history, calc::RateHistoryName(*key), command.output));
}

} // namespace cli
