#pragma once
// The printed pages and the charts, which Qt draws. They live in a library of their own that
// vantel-cli loads only when a command asks for a PDF or a chart, so that every other command
// starts without Qt. The library gives one table of functions (PageWriters); each returns the
// file's bytes or raises as the drawing does.

#include "Zdyzh/Grid.h"
#include "calc/ChartSeries.h"
#include "calc/Conventions.h"
#include "calc/Inputs.h"
#include "calc/TermSchedule.h"

#include <string>
#include <utility>
#include <vector>

namespace pages {

// What an answer's printed page says above its table.
struct AnswerText {
    std::string title;
    std::vector<std::pair<std::string, std::string>> inputs; // label, value
    std::string summary;
};

struct PageWriters {
    // A schedule's page as PDF, printed today.
    std::string (*schedulePdf)(const calc::Inputs& inputs, const calc::TermOutcome& outcome,
                               const calc::Conventions& conventions);
    // An answer's page as PDF, its table's fixed rows as headings, printed today.
    std::string (*answerPdf)(const AnswerText& text, const Zdyzh::Grid& table,
                             const calc::Conventions& conventions);
    // A column's history as an SVG drawing or a PNG picture, as the file name's ending asks.
    std::string (*rateChart)(const std::vector<calc::RatePoint>& history, const std::string& name,
                             const std::string& fileName);
};

// The name of the library's one entry point, which returns its PageWriters.
inline constexpr char kEntryPoint[] = "vantel_page_writers";
// The library's file name, beside the program in the build tree.
inline constexpr char kLibraryName[] = "vantel-pages.so";

} // namespace pages
