#pragma once
// What vantel-cli's commands share: the tables' options and their loading (the tax file first,
// then the rates, a failure naming its file), the output's options, and delivering a result
// worked out whole.

#include "calc/Conventions.h"
#include "calc/Tables.h"
#include "cli/Destination.h"
#include "cli/Output.h"
#include "rtl/gbk.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {

struct TableOptions {
    std::string rates;
    std::string productRates; // a bundled set's product rates; none for a rate file
    std::string bondIssues;   // the savings bonds' known issues, when the program has them
    std::string cpi;          // the yearly consumer-price rises, when the program has them
    std::string tax;
    std::string rateSet = "benchmark";
    std::string rules = "vantel";
    calc::Conventions conventions; // as worked out from the options above

    calc::Tables View(const calc::LoadedTables& loaded) const {
        return loaded.View(conventions.rules);
    }
    // Text output names the rate set and the rules when they are not the defaults.
    std::string Note() const { return conventions.IsDefault() ? "" : conventions.InForce(); }
    // The same with "利率截至2025-05-20" where the figures run past the set's last change, as the
    // window's line reads; ratesKnownTo as calc::RatesKnownTo gives it.
    std::string Note(const std::string& ratesKnownTo) const {
        const std::string note = Note();
        return ratesKnownTo.empty() ? note
                                    : note + (note.empty() ? "" : "；") + "利率截至" + ratesKnownTo;
    }
};

// The tax file first, then the rates, as start-up reads them; a failure names its file.
calc::LoadedTables LoadTables(const TableOptions& options);
void AddTableOptions(CLI::App& command, TableOptions& tables);
// --rate-set: a bundled set by its key, or one of the saver's own by its name.
CLI::Option* AddRateSetOption(CLI::App& command, std::string& rateSet);

void AddOutputOption(CLI::App& command, std::string& output);
// A table's encoding as the user names it, for a shard of a book that has no line of its own to
// tell it by.
void AddEncodingOption(CLI::App& command, std::string& encoding);
std::optional<rtl::Encoding> EncodingNamed(const std::string& name);
// text, csv or json; the schedules also pdf (a printed page).
void AddFormatOptions(CLI::App& command, std::string& format, std::string& output);
void AddScheduleFormatOptions(CLI::App& command, std::string& format, std::string& output);
Format FormatNamed(const std::string& name);

// A calculation is worked out whole before any of it is written, so that a failure prints
// nothing; the output then goes out as it is made.
void Deliver(Destination& out, const Printed& printed, const std::string& format);

// The words of the command line. Only a command the line names is parsed, so only it needs its
// options: the others are there by name and description, for the help. A line that begins with
// an option (--help, --version) or is empty names none, and every command gets its options.
class CommandWords {
  public:
    CommandWords(int argc, const char* const* argv);
    bool NeedsOptions(std::string_view command) const;

  private:
    std::vector<std::string_view> words_;
    bool namesNoCommand_;
};

// What an answer's printed page says above its table: its title and what was asked.
struct AnswerHead {
    std::string title;
    std::vector<std::pair<std::string, std::string>> inputs; // label, value
    std::string summary = {};                                // the line below the table
};
// An answer delivered as text, CSV or JSON, or as its printed page: the head and the table (its
// fixed rows as headings).
void Deliver(Destination& out, const Printed& printed, const std::string& format,
             const AnswerHead& head, const calc::Conventions& conventions);

} // namespace cli
