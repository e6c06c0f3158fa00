/*
 * Turns command-line words into what a command runs on, and its result into output. The Add
 * functions bind options to strings the caller owns and let CLI11 refuse unknown values during
 * parsing; the Named functions then map those strings to enums. LoadTables expects its paths and
 * conventions already worked out, and fills one LoadedTables from them. Both Deliver overloads
 * take a finished result and a Destination, and part ways only on pdf.
 */
#include "cli/CommandParts.h"

#include "Zdyzh/Zdyzh.h"
#include "cli/InputTable.h"
#include "cli/PageLibrary.h"
#include "frontend/OwnRateFile.h"
#include "frontend/RateFile.h"
#include "rates/Rates.h"

#include <algorithm>

namespace cli {

// The minimum keeps the range empty when argc is 0, and argc < 2 is tested first so that argv[1]
// is read only when it exists. The words are views into argv, which must outlive this object.
CommandWords::CommandWords(int argc, const char* const* argv)
    : words_(argv + std::min(argc, 1), argv + argc),
      namesNoCommand_(argc < 2 || argv[1][0] == '-') {}

bool CommandWords::NeedsOptions(std::string_view command) const {
    // A match anywhere counts, even an option's value: with "--output x" after the command, a
    // command called x gets its options too, which costs only setup.
    return namesNoCommand_ || std::find(words_.begin(), words_.end(), command) != words_.end();
}

calc::LoadedTables LoadTables(const TableOptions& options) {
    calc::LoadedTables loaded;
    Zdyzh::Grid taxGrid;
    // With both files unreadable, it is the tax file's failure that the user sees.
    loaded.tax = InFile(options.tax, [&] {
        const InputTable input(options.tax);
        Zdyzh::LoadRateTableFile(input.Path(), taxGrid);
        return rates::BuildTaxTable(taxGrid);
    });
    InFile(options.rates, [&] {
        const InputTable input(options.rates);
        // Checked before the load, so a file refused here never reaches loaded.rates.
        frontend::RequireRateFile(input.Path());
        Zdyzh::LoadRateTableFile(input.Path(), loaded.rates);
    });
    if (!options.productRates.empty()) {
        InFile(options.productRates, [&] {
            // emplace makes the grid only when a path was given, so an empty optional means the
            // table was not asked for.
            Zdyzh::LoadRateTableFile(options.productRates, loaded.productRates.emplace());
        });
    }
    if (!options.bondIssues.empty()) {
        InFile(options.bondIssues,
               [&] { Zdyzh::LoadRateTableFile(options.bondIssues, loaded.bondIssues.emplace()); });
    }
    if (!options.cpi.empty()) {
        InFile(options.cpi, [&] { Zdyzh::LoadRateTableFile(options.cpi, loaded.cpi.emplace()); });
    }
    if (options.conventions.ownRows > 0) {
        // Read and checked as the tables' files were named: what is left is the merge.
        calc::Conventions conventions = options.conventions;
        // Must follow both loads, since it merges into the grids they filled. The null pointer
        // stands for no product rates; the copy is there because options is const.
        frontend::MergeOwnRatesFile(conventions, loaded.rates,
                                    loaded.productRates ? &*loaded.productRates : nullptr);
    }
    loaded.rateSetName = options.conventions.RateSetName();
    loaded.rateFileName = calc::FileNameOf(options.rates);
    if (!options.productRates.empty()) {
        loaded.productRateFileName = calc::FileNameOf(options.productRates);
    }
    return loaded;
}

void AddOutputOption(CLI::App& command, std::string& output) {
    command.add_option("--output", output,
                       "write to FILE instead of standard output, whole or not at all");
}

void AddEncodingOption(CLI::App& command, std::string& encoding) {
    command
        .add_option("--encoding", encoding,
                    "utf-8 or gbk: the file's encoding (default: judged from its lines)")
        ->check(CLI::IsMember({"utf-8", "gbk"}));
}

std::optional<rtl::Encoding> EncodingNamed(const std::string& name) {
    // No name is not an error: the empty optional leaves the encoding to be judged from the file.
    if (name.empty()) {
        return std::nullopt;
    }
    return name == "gbk" ? rtl::Encoding::Gbk : rtl::Encoding::Utf8;
}

void AddFormatOptions(CLI::App& command, std::string& format, std::string& output) {
    command.add_option("--format", format, "text, csv or json")
        ->check(CLI::IsMember({"text", "csv", "json"}));
    AddOutputOption(command, output);
}

// The schedules and the planning answers can also be written as a printed page.
void AddScheduleFormatOptions(CLI::App& command, std::string& format, std::string& output) {
    command.add_option("--format", format, "text, csv, json or pdf (pdf needs --output)")
        ->check(CLI::IsMember({"text", "csv", "json", "pdf"}));
    AddOutputOption(command, output);
}

Format FormatNamed(const std::string& name) {
    // Anything but csv or json becomes text, "pdf" included, so a caller that offers pdf must
    // branch on it before coming here.
    return name == "csv" ? Format::Csv : name == "json" ? Format::Json : Format::Text;
}

CLI::Option* AddRateSetOption(CLI::App& command, std::string& rateSet) {
    const std::string keys = CLI::detail::join(calc::BundledKeys(), ", ");
    // The saver's own sets are looked for only when a name is given.
    const CLI::Validator known(
        [keys](std::string& name) {
            // The validator outlives this call, hence keys captured by value.
            const std::vector<std::string> own = frontend::OwnSetNames();
            if (calc::IsBundledKey(name) || std::find(own.begin(), own.end(), name) != own.end()) {
                // CLI11 takes an empty string as acceptance and any other text as the error to
                // show.
                return std::string();
            }
            return "'" + name + "' is neither a bundled rate set (" + keys +
                   ") nor one of your own" +
                   (own.empty() ? "" : " (" + CLI::detail::join(own, ", ") + ")");
        },
        "SET");
    return command
        .add_option("--rate-set", rateSet,
                    "rate history: bundled " + keys + ", or one of your own by its name")
        ->check(known);
}

void AddTableOptions(CLI::App& command, TableOptions& tables) {
    CLI::Option* rateSet = AddRateSetOption(command, tables.rateSet);
    // Only options actually given exclude each other, so the default rateSet does not block
    // --rates.
    command.add_option("--rates", tables.rates, "rate file (instead of a bundled rate history)")
        ->excludes(rateSet);
    command.add_option("--tax", tables.tax, "interest-tax file (default: beside the program)");
    std::vector<std::string> rules;
    std::vector<std::string> explained;
    for (const calc::RuleSetInfo& info : calc::RuleSets()) {
        rules.push_back(info.key);
        // A rule set with an empty help text is listed by its key alone, otherwise as "key
        // (help)"; help must not be null.
        explained.push_back(*info.help ? info.key + std::string(" (") + info.help + ")" : info.key);
    }
    command.add_option("--rules", tables.rules, CLI::detail::join(explained, " or "))
        ->check(CLI::IsMember(rules));
}

void Deliver(Destination& out, const Printed& printed, const std::string& format) {
    DestinationStream stream(out);
    Print(stream, printed, FormatNamed(format));
    // Comes last, once Print has returned; if Print throws, the stream is never finished.
    stream.Finish();
}

void Deliver(Destination& out, const Printed& printed, const std::string& format,
             const AnswerHead& head, const calc::Conventions& conventions) {
    // Tested here because FormatNamed would turn pdf into text. The page is handed over in a
    // single Write, without a DestinationStream.
    if (format != "pdf") {
        Deliver(out, printed, format);
        return;
    }
    out.Write(PageWriters().answerPdf({head.title, head.inputs, head.summary}, printed.grid,
                                      conventions));
}

} // namespace cli
