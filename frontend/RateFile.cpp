#include "frontend/RateFile.h"

#include "calc/Tables.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace frontend {

namespace {

// The fields of the first line, without the blanks around them.
std::vector<std::string> FirstLineFields(std::istream& in) {
    std::string line;
    std::getline(in, line);
    std::vector<std::string> fields;
    std::istringstream fieldsOfLine(line);
    for (std::string field; std::getline(fieldsOfLine, field, ',');) {
        const auto first = field.find_first_not_of(" \t\r");
        const auto last = field.find_last_not_of(" \t\r");
        fields.push_back(first == std::string::npos ? "" : field.substr(first, last - first + 1));
    }
    return fields;
}

} // namespace

void RequireRateFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    // A file that cannot be opened is reported by the reader, as any table file is.
    if (in) {
        calc::RequireDepositColumns(FirstLineFields(in));
    }
}

} // namespace frontend
