// vantel-cli batch prices each row of a book as the product's own command prices it: the same
// figures, the same messages for the rows that fail, in the order of the book, whatever the
// number of workers; the book shards over GNU parallel with the same bytes out.

#include "../TempDir.h"
#include "RunCli.h"
#include "calc/Catalogue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sys/wait.h>

namespace {

// Runs the batch command on books written to a temporary folder and compares its output, exit
// status and messages exactly. One shared table, kBook, is turned two ways: BookText joins its
// rows into a single CSV book, and SingleCommand spells each row as the arguments of its own run,
// whose result is what the batch has to give. Both depend on the order of the columns in this
// header, so a column added here needs a cell in each row of kBook at the same place. The later
// tests write small books of their own, and those that need pipes or redirection go through Shell.
const std::vector<std::string> kHeader = {
    "id",     "product",  "amount", "monthly",     "deposit", "withdrawal", "term", "every",
    "notice", "rollover", "rate",   "certificate", "part",    "missed",     "name"};

// A row without its first and last columns: the cells run from product to missed, 13 of them, and
// BookText adds the id in front and the name behind. A cell left out would shift those after it
// under the wrong header.
struct BookRow {
    const char* why; // passed through as the id
    std::vector<std::string> cells;
};

// Every product, with and without its choices, and the rows each kind of fault gives.
const std::vector<BookRow> kBook = {
    {"timeRolledOver",
     {"time", "10000", "", "2010-03-01", "2016-07-15", "12", "", "", "", "", "", "", ""}},
    {"timeNoRollover",
     {"time", "10000", "", "2010-03-01", "2016-07-15", "36", "", "", "no", "", "", "", ""}},
    {"timeCertificateRate",
     {"time", "8000", "", "2019-05-01", "2021-05-01", "24", "", "", "yes", "3.15", "", "", ""}},
    {"timeUnderTax",
     {"time", "50000", "", "2000-01-01", "2009-01-01", "12", "", "", "", "", "", "", ""}},
    {"flexible",
     {"flexible", "5000", "", "2018-03-01", "2019-01-01", "", "", "", "", "", "", "", ""}},
    {"recurring", {"recurring", "", "500", "2016-01-10", "", "12", "", "", "", "", "", "", ""}},
    {"recurringMissed",
     {"recurring", "", "500", "2016-01-10", "", "12", "", "", "", "", "", "", "2016-03 2016-04"}},
    {"instalments",
     {"instalments", "12000", "", "2016-01-01", "", "12", "3", "", "", "", "", "", ""}},
    {"payout", {"payout", "50000", "", "2016-01-01", "", "36", "1", "", "", "", "", "", ""}},
    {"noticeWhole",
     {"notice", "100000", "", "2016-01-01", "2016-03-01", "", "", "7", "", "", "", "", ""}},
    {"noticeParts",
     {"notice", "100000", "", "2016-01-01", "", "", "", "1", "", "", "",
      "2016-02-01:50000 2016-03-01:50000:unnotified", ""}},
    {"education", {"education", "", "500", "2016-01-01", "", "36", "", "", "", "", "no", "", ""}},
    {"largeCd", {"large-cd", "300000", "", "2016-01-01", "", "36", "", "", "", "3.3", "", "", ""}},
    {"unknownProduct",
     {"compare", "100", "", "2015-01-01", "2020-06-01", "", "", "", "", "", "", "", ""}},
    {"amountNoNumber",
     {"time", "abc", "", "2015-01-01", "2020-06-01", "12", "", "", "", "", "", "", ""}},
    {"withdrawalFirst",
     {"time", "1000", "", "2015-01-01", "2014-06-01", "12", "", "", "", "", "", "", ""}},
    {"optionNotOfProduct",
     {"flexible", "1000", "", "2015-01-01", "2016-06-01", "12", "", "", "", "", "", "", ""}},
    {"termNotOffered",
     {"time", "1000", "", "2015-01-01", "2016-06-01", "7", "", "", "", "", "", "", ""}},
    {"requiredMissing",
     {"payout", "50000", "", "2016-01-01", "", "36", "", "", "", "", "", "", ""}},
    {"notARealDay",
     {"time", "1000", "", "2015-02-30", "2016-06-01", "12", "", "", "", "", "", "", ""}},
    {"rateUnknown", {"large-cd", "300000", "", "2016-01-01", "", "36", "", "", "", "", "", "", ""}},
    {"overTheLimit", {"education", "", "1000", "2020-01-01", "", "36", "", "", "", "", "", "", ""}},
    {"noticeWithoutWithdrawal",
     {"notice", "100000", "", "2016-01-01", "", "", "", "7", "", "", "", "", ""}},
    // The command line's own reading of numbers: hexadecimal and a sign are read, a leading zero
    // is octal, a decimal point is no whole number.
    {"termInHex",
     {"time", "1000", "", "2015-01-01", "2016-06-01", "0x0c", "", "", "", "", "", "", ""}},
    {"termWithSign",
     {"time", "1000", "", "2015-01-01", "2016-06-01", "+12", "", "", "", "", "", "", ""}},
    {"termInOctal",
     {"time", "1000", "", "2015-01-01", "2016-06-01", "012", "", "", "", "", "", "", ""}},
    {"termWithPoint",
     {"time", "1000", "", "2015-01-01", "2016-06-01", "12.0", "", "", "", "", "", "", ""}},
    // Several faults in one row: the one the parser meets first is told, in the order of the
    // product's options (values, then what is required or excluded, then what is not its own).
    {"badDayAndBadTermAndBadRate",
     {"time", "1000", "", "2015-13-01", "2016-06-01", "7", "", "", "", "abc", "", "", ""}},
    {"badTermAndRequiredMissing",
     {"time", "", "", "2015-01-01", "", "7", "", "", "", "", "", "", ""}},
    {"requiredMissingAndForeignOptions",
     {"time", "", "", "2015-01-01", "2016-06-01", "12", "3", "1", "", "", "no", "", "2015-03"}},
    {"foreignOptionsInBookOrder",
     {"flexible", "1000", "", "2015-01-01", "2016-06-01", "12", "3", "", "no", "", "", "", ""}},
    {"withdrawalAndParts",
     {"notice", "100000", "", "2016-01-01", "2016-03-01", "", "", "1", "", "", "",
      "2016-02-01:50000", ""}},
    {"noticeKindNotOffered",
     {"notice", "100000", "", "2016-01-01", "2016-03-01", "", "", "3", "", "", "", "", ""}},
    {"partNotDateAndAmount",
     {"notice", "100000", "", "2016-01-01", "", "", "", "1", "", "", "", "2016-02-01", ""}},
    {"missedNotAMonth",
     {"recurring", "", "500", "2016-01-10", "", "12", "", "", "", "", "", "", "2016-13 2016-04"}},
    {"rateOutOfRange",
     {"large-cd", "300000", "", "2016-01-01", "", "36", "", "", "", "0", "", "", ""}},
    {"productCellEmpty", {"", "1", "", "", "", "", "", "", "", "", "", "", ""}},
    // Values just off the plain forms a row's cells are read in at once: the command line's own
    // reading still decides them.
    {"rateWithBlanksAndExponent",
     {"time", "8000", "", "2019-05-01", "2021-05-01", "24", "", "", "", " 3.15e0 ", "", "", ""}},
    {"rateAtAHundred",
     {"large-cd", "300000", "", "2016-01-01", "", "36", "", "", "", "100", "", "", ""}},
    {"rateJustAboveAHundred",
     {"large-cd", "300000", "", "2016-01-01", "", "36", "", "", "", "100.01", "", "", ""}},
    {"termWithBlank",
     {"time", "1000", "", "2015-01-01", "2016-06-01", " 12", "", "", "", "", "", "", ""}},
    {"dayWithoutItsZero",
     {"time", "1000", "", "2015-1-01", "2016-06-01", "12", "", "", "", "", "", "", ""}},
    {"lastDayOfALeapFebruary",
     {"time", "1000", "", "2016-02-29", "2017-03-01", "12", "", "", "", "", "", "", ""}},
};

// Quotes a cell only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a,"b" becomes "a,""b""". Other cells, blanks included, go out as they are, so " 12"
// reaches the batch with its blank.
std::string CsvCell(const std::string& cell) {
    if (cell.find_first_of(",\"\r\n") == std::string::npos) {
        return cell;
    }
    std::string quoted = "\"";
    for (const char c : cell) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + '"';
}

std::string CsvLine(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        line += (i > 0 ? "," : "") + CsvCell(cells[i]);
    }
    return line + "\n";
}

std::string BookText() {
    std::string text = CsvLine(kHeader);
    for (const BookRow& row : kBook) {
        std::vector<std::string> cells = {row.why};
        cells.insert(cells.end(), row.cells.begin(), row.cells.end());
        // The name repeats the id after characters outside ASCII, so each row also shows that such
        // text passes through the batch unchanged.
        cells.push_back("客户 " + std::string(row.why));
        text += CsvLine(cells);
    }
    return text;
}

// The row as its own command line, options given as the batch gives them.
std::vector<std::string> SingleCommand(const BookRow& row) {
    // The product's cell is the command itself, so this is only of use for rows whose product is
    // one. The caller filters out the others first.
    std::vector<std::string> args = {row.cells[0]};
    for (std::size_t col = 1; col < row.cells.size(); ++col) {
        // The header has the id in front and the cells do not, hence the shift by one: cell 1, the
        // amount, is named by kHeader[2].
        const std::string& name = kHeader[col + 1];
        const std::string& value = row.cells[col];
        // An empty cell gives no option. Neither does "yes", as the two switches are on by default
        // and the command line only has a form to turn them off.
        if (value.empty() || value == "yes") {
            continue;
        }
        // Whatever is left here counts as "no", so rows of kBook may hold only yes, no or nothing
        // in these two columns. A value such as "maybe" is the batch's own fault to tell and has
        // its own test below.
        if (name == "rollover" || name == "certificate") {
            args.push_back("--no-" + name);
        } else if (name == "part" || name == "missed") {
            // One cell holds several values parted by blanks, and each becomes an option of its
            // own: "2016-03 2016-04" gives --missed=2016-03 and --missed=2016-04.
            std::istringstream pieces(value);
            for (std::string piece; pieces >> piece;) {
                args.push_back("--" + name + "=" + piece);
            }
        } else {
            // Joined by "=", the value stays in one argument with its blanks and signs, so "+12"
            // and " 3.15e0 " reach the parser as the book has them.
            args.push_back("--" + name + "=" + value);
        }
    }
    return args;
}

// The products a book can hold, as the catalogue lists them: the lump sums, then the savings
// products. compare, ledger and grid are commands of their own but no such products.
std::vector<std::string> BookProducts() {
    // The order counts, because NotAProduct prints the names in it. Two passes over the catalogue
    // group them by kind of input, and within a group they keep the catalogue's order.
    std::vector<std::string> names;
    for (const calc::InputKind input : {calc::InputKind::LumpSum, calc::InputKind::Savings}) {
        for (const calc::Product& product : calc::Catalogue()) {
            // Several products can share one command and differ only in kind. The search keeps
            // such a command from being listed twice.
            if (product.input == input &&
                std::find(names.begin(), names.end(), product.command) == names.end()) {
                names.push_back(product.command);
            }
        }
    }
    return names;
}

bool IsProduct(const std::string& name) {
    const std::vector<std::string> products = BookProducts();
    return std::find(products.begin(), products.end(), name) != products.end();
}

// Builds the whole message the batch gives for an unknown product. An empty name gives '' between
// the quotes, which is what a row with an empty product cell is expected to say.
std::string NotAProduct(const std::string& name) {
    std::string names;
    for (const std::string& product : BookProducts()) {
        names += (names.empty() ? "" : ", ") + product;
    }
    return "'" + name + "' is not a product: " + names;
}

// An error cell holds one line, while a command may write more to standard error. Without a line
// break find gives npos, and substr then returns the whole text.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// The single command's message as the error cell holds it: one that a spreadsheet would take for
// a formula begins with a word.
std::string AsCell(const std::string& message) {
    // The message must not be empty, since front() reads its first character. "--withdrawal is
    // required" begins with a minus and gets the word in front, while "'x' is not a valid floating
    // point value" stays as it is.
    return std::string("=+-@").find(message.front()) == std::string::npos ? message
                                                                          : "错误：" + message;
}

// The parameter is the name of the rule set, given to --rules in the batch and in each single run
// alike.
class BatchRules : public testing::TestWithParam<const char*> {};

// The batch runs once for the whole book, then its lines are read in step with kBook. A line
// missing, added or out of place therefore shows up as a wrong id at that row.
TEST_P(BatchRules, everyRowGivesTheSingleCommandsFiguresOrMessage) {
    TempDir dir;
    const std::string book = dir.Write("book.csv", BookText());
    const Result batch = RunCli({"batch", book, "--format", "json", "--rules", GetParam()});
    std::istringstream lines(batch.out);
    std::size_t failed = 0;
    for (const BookRow& row : kBook) {
        std::string line;
        // Stops the test when the output ends early, as parsing an empty line would throw and hide
        // which row was missing.
        ASSERT_TRUE(std::getline(lines, line)) << row.why;
        const auto priced = nlohmann::json::parse(line);
        EXPECT_EQ(priced["id"], row.why);
        EXPECT_EQ(priced["name"], "客户 " + std::string(row.why));
        // These rows have no single run to be compared with: compare is a command, but not one a
        // book may name, and an empty cell names none. Their message is built from the catalogue
        // instead.
        if (!IsProduct(row.cells[0])) {
            ++failed;
            EXPECT_EQ(priced["error"], NotAProduct(row.cells[0]));
            continue;
        }
        std::vector<std::string> single = SingleCommand(row);
        // The single run needs the same rule set as the batch, or the figures could differ for a
        // reason that has nothing to do with the batch.
        single.insert(single.end(), {"--format", "json", "--rules", GetParam()});
        const Result alone = RunCli(single);
        if (alone.status == 0) {
            const auto totals = nlohmann::json::parse(alone.out)["totals"];
            // JSON values are equal only if their types agree too: the string "25.45" is not equal
            // to the number 25.45, so both commands have to write their figures in the same form.
            EXPECT_EQ(priced["interest"], totals["interest"]) << row.why;
            EXPECT_EQ(priced["tax"], totals["tax"]) << row.why;
            EXPECT_EQ(priced["afterTax"], totals["afterTax"]) << row.why;
            EXPECT_EQ(priced["error"], "") << row.why;
        } else {
            // A failed row must carry the message and leave its figures empty, so that no
            // half-finished sum is taken for a result.
            ++failed;
            EXPECT_EQ(priced["error"], AsCell(FirstLine(alone.err))) << row.why;
            EXPECT_EQ(priced["interest"], "") << row.why;
        }
    }
    // Fixes how many rows fail, since a change that made both commands refuse a good row would
    // still leave them in agreement. A row added to kBook changes the 43 below, and a failing one
    // the 24 in both places. The counts have to hold under both rule sets.
    EXPECT_EQ(failed, 24U);
    // One failed row is enough for status 1, though every row has been written.
    EXPECT_EQ(batch.status, 1);
    EXPECT_EQ(batch.err, "已处理43行，出错24行\n");
}

INSTANTIATE_TEST_SUITE_P(BothRuleSets, BatchRules, testing::Values("vantel", "bank"));

TEST(Batch, rowsTheBookItselfGetsWrong_areFailedWithTheirReason) {
    TempDir dir;
    // The first row has six cells under five headings. None of the columns is the user's own, so
    // the output holds only the three figures and the error.
    const std::string book = dir.Write("book.csv", "product,amount,deposit,withdrawal,rollover\n"
                                                   "flexible,1000,2015-01-01,2016-01-01,,extra\n"
                                                   "time,1000,2015-01-01,2016-01-01,maybe\n"
                                                   "\n"
                                                   ",1000,2015-01-01,2016-01-01,\n"
                                                   ",,,,\n");
    // The message lists the products with commas between them, so the CSV output has to quote it.
    // The three commas before it stand for the empty figures.
    const std::string noProduct = ",,,\"" + NotAProduct("") + "\"\r\n";
    const Result result = RunCli({"batch", book});
    // The blank line holds nothing; the row of empty cells is a row, and fails.
    EXPECT_EQ(result.out, "interest,tax,afterTax,error\r\n"
                          ",,,该行的字段多于表头的5个\r\n"
                          ",,,rollover: 'maybe' is neither yes nor no\r\n" +
                              noProduct + noProduct);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "已处理4行，出错4行\n");
}

// An empty file has no header and so no product column, which is why it gets the same message as a
// header that lacks one. The message begins with the path exactly as it was given on the command
// line.
TEST(Batch, aBookThatCannotBeRead_failsNamingTheFile) {
    TempDir dir;
    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"noProductColumn.csv", "id,amount\n1,100\n",
         "第一行（表头）没有product列：它要写出各列的名字"},
        {"empty.csv", "", "第一行（表头）没有product列：它要写出各列的名字"},
    };
    for (const auto& fault : cases) {
        const std::string book = dir.Write(fault.name, fault.bytes);
        const Result result = RunCli({"batch", book});
        EXPECT_EQ(result.status, 1) << fault.name;
        EXPECT_EQ(result.err, book + ": " + fault.message + "\n") << fault.name;
    }
}

// The first column is no option of the products, so it is carried through, while the columns used
// for pricing are left out. The good row gives 5000 + 25.45 - 0.00 = 5025.45, and the other shows
// how each format writes empty figures beside an error.
TEST(Batch, theOutputFormats) {
    TempDir dir;
    const std::string book = dir.Write("book.csv", "名字,product,amount,deposit,withdrawal\n"
                                                   "\"Zhang, San\",flexible,5000,2018-03-01,"
                                                   "2019-01-01\n"
                                                   "李四,flexible,x,2018-03-01,2019-01-01\n");
    const Result csv = RunCli({"batch", book});
    EXPECT_EQ(csv.out, "名字,interest,tax,afterTax,error\r\n"
                       "\"Zhang, San\",25.45,0.00,5025.45,\r\n"
                       "李四,,,,'x' is not a valid floating point value\r\n");
    // Without the header the output must be the same bytes from the second line on, which is what
    // the shards further down rely on.
    EXPECT_EQ(RunCli({"batch", book, "--no-header"}).out, csv.out.substr(csv.out.find('\n') + 1));
    EXPECT_EQ(RunCli({"batch", book, "--format", "json"}).out,
              "{\"名字\":\"Zhang, San\",\"interest\":\"25.45\",\"tax\":\"0.00\",\"afterTax\":"
              "\"5025.45\",\"error\":\"\"}\n"
              "{\"名字\":\"李四\",\"interest\":\"\",\"tax\":\"\",\"afterTax\":\"\",\"error\":"
              "\"'x' is not a valid floating point value\"}\n");
    // Columns are padded by width on the screen, not by bytes: "Zhang, San" takes 10 places, so
    // the heading 名字, 4 places wide, gets 8 blanks to reach the next column at 12. A row with no
    // error ends without trailing blanks.
    EXPECT_EQ(RunCli({"batch", book, "--format", "text"}).out,
              "名字        interest  tax   afterTax  error\n"
              "Zhang, San  25.45     0.00  5025.45\n"
              "李四                                  'x' is not a valid floating point value\n");
}

TEST(Batch, aBookInGbkReadsAsInUtf8) {
    TempDir dir;
    const std::string utf8 = dir.Write("utf8.csv", "姓名,product,amount,deposit,withdrawal\n"
                                                   "张三,flexible,5000,2018-03-01,2019-01-01\n");
    // A hexadecimal escape runs on as long as hexadecimal digits follow. Here each is ended by a
    // backslash or a comma; text starting with a letter from a to f would need a literal of its
    // own.
    const std::string gbk = dir.Write("gbk.csv", "\xD0\xD5\xC3\xFB,product,amount,deposit,"
                                                 "withdrawal\n"
                                                 "\xD5\xC5\xC8\xFD,flexible,5000,2018-03-01,"
                                                 "2019-01-01\n");
    EXPECT_EQ(RunCli({"batch", gbk}).out, RunCli({"batch", utf8}).out);
    // Two runs that both failed could have equal output as well, so the status shows that the row
    // was really priced.
    EXPECT_EQ(RunCli({"batch", utf8}).status, 0);
}

// Many blocks, priced by more workers than blocks can keep busy, still come out in the book's
// order and byte for byte as one worker writes them.
TEST(Batch, manyBlocksOnManyWorkers_comeOutInOrder) {
    TempDir dir;
    std::string text = "id,product,amount,deposit,withdrawal,term\n";
    for (int i = 0; i < 5000; ++i) {
        // Row 0 is "0,flexible,100,2015-01-01,2019-01-15," and row 1 is
        // "1,time,101,2015-01-01,2019-02-15,12". The months stay between 1 and 9, as the 0 before
        // them is fixed, and flexible leaves the term empty because it does not take one.
        text += std::to_string(i) + (i % 2 ? ",time," : ",flexible,") + std::to_string(100 + i) +
                ",2015-01-01,2019-0" + std::to_string(1 + i % 9) + "-15" + (i % 2 ? ",12" : ",") +
                "\n";
    }
    const std::string book = dir.Write("book.csv", text);
    const Result one = RunCli({"batch", book, "--jobs", "1"});
    const Result many = RunCli({"batch", book, "--jobs", "7"});
    EXPECT_EQ(many.out, one.out);
    EXPECT_EQ(one.status, 0);
    std::istringstream lines(one.out);
    std::string line;
    // Skips the header row, so that the next line read is the one with id 0.
    std::getline(lines, line);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_TRUE(std::getline(lines, line));
        // Checking the ids of the one-worker run is enough, as the other run has already been
        // compared with it byte for byte. ASSERT stops at the first wrong row instead of reporting
        // thousands.
        ASSERT_EQ(line.substr(0, line.find(',')), std::to_string(i));
    }
}

// The recipe of the guide: the header row once, then the shards priced apart and kept in order.
TEST(BatchProgram, shardsUnderGnuParallel_giveTheBytesOfOneRun) {
    TempDir dir;
    std::string text = "id,product,amount,deposit,withdrawal,term\n";
    for (int i = 0; i < 3000; ++i) {
        // Row 4, for example, is "4,time,28,2012-05-01,2020-06-30,24". The 3000 rows come to over
        // 100,000 bytes, so blocks of 20k give several shards.
        text += std::to_string(i) + (i % 3 ? ",time," : ",flexible,") + std::to_string(i * 7) +
                ",2012-0" + std::to_string(1 + i % 9) + "-01,2020-06-30" + (i % 3 ? ",24" : ",") +
                "\n";
    }
    const std::string book = dir.Write("book.csv", text);
    const std::string cli = VANTEL_CLI;
    // Text is not among these formats: its column widths depend on the whole book, and a shard
    // sees only its own rows.
    for (const std::string format : {"csv", "json"}) {
        const Result whole = Shell(cli + " batch '" + book + "' --format " + format, dir);
        const Result sharded =
            Shell("{ head -n 1 '" + book + "' | " + cli + " batch - --format " + format +
                      "; parallel --pipe --header : --keep-order --block 20k " + cli +
                      " batch - --no-header --format " + format + " < '" + book + "'; }",
                  dir);
        EXPECT_EQ(sharded.out, whole.out) << format;
        // Makes sure that real output was compared and not two empty strings.
        EXPECT_GT(whole.out.size(), 50000U);
    }
}

TEST(BatchProgram, standardInputIsRead) {
    TempDir dir;
    const std::string book = dir.Write("book.csv", "product,amount,deposit,withdrawal\n"
                                                   "flexible,5000,2018-03-01,2019-01-01\n");
    const std::string cli = VANTEL_CLI;
    for (const std::string format : {"csv", "json", "text"}) {
        // Only standard output is compared, since messages on standard error name the book, which
        // is - in one run and the path in the other.
        EXPECT_EQ(Shell(cli + " batch - --format " + format + " < '" + book + "'", dir).out,
                  Shell(cli + " batch '" + book + "' --format " + format, dir).out)
            << format;
    }
}

} // namespace
