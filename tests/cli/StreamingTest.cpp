// vantel-cli grid writes rows as it reads them; what it writes must be, byte for byte, what the
// whole grid printed gives, for every layout, the fuzz seeds and the files that stretch the
// reader's rules.

#include "../TempDir.h"
#include "RunCli.h"
#include "Zdyzh/Zdyzh.h"
#include "cli/Destination.h"
#include "cli/Output.h"
#include "cli/TableOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// Runs the same table file through two paths, one that loads a whole grid and prints it and one
// that streams it through a Destination, and requires equal bytes or equal error messages.
// ExpectSameOutput is the centre: the fuzz seeds, the hand-made layouts, the random tables and the
// dBase table all end there. Separate tests compare the JSON string writer with the library and
// check when a Destination's output appears. The last group runs the built program through a
// shell, where full disks, closed pipes, standard input and exit statuses are real.
struct Printed {
    std::string out;
    std::string error;
};

// Loading and printing share one try block, so an error from either becomes the message to
// compare, and text printed before it is dropped.
Printed FromGrid(const std::string& file, cli::Format format) {
    try {
        Zdyzh::Grid grid;
        Zdyzh::LoadTableFile(file, grid);
        std::ostringstream out;
        cli::Print(out, {grid, std::nullopt, true}, format);
        return {out.str(), ""};
    } catch (const std::exception& error) {
        return {"", error.what()};
    }
}

// Rows may already have been written when a later one fails, so the error path returns empty
// output, as FromGrid does; otherwise the two could differ merely in how far they got.
Printed Streamed(const std::string& file, cli::Format format) {
    std::ostringstream out;
    try {
        cli::Destination destination(out, "");
        cli::PrintTableFile(destination, file, format);
        // Commit comes after the whole table is printed and stays inside the try block, so a
        // failure while finishing the output is compared too.
        destination.Commit();
        return {out.str(), ""};
    } catch (const std::exception& error) {
        return {"", error.what()};
    }
}

// CSV as written field by field: quoted when it holds a comma, a quote or a line end.
std::string FieldByFieldCsv(const Zdyzh::Grid& grid) {
    std::string csv;
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col) {
            // Cell takes the column first, then the row.
            const std::string cell = grid.Cell(col, row);
            csv += col > 0 ? "," : "";
            // A cell without special characters is copied as it is. Any other is wrapped in quotes
            // with its inner quotes doubled: a,"b becomes "a,""b".
            if (cell.find_first_of(",\"\r\n") == std::string::npos) {
                csv += cell;
                continue;
            }
            csv += '"';
            for (const char c : cell) {
                csv += c == '"' ? "\"\"" : std::string(1, c);
            }
            csv += '"';
        }
        // The last row ends with a line end as well.
        csv += "\r\n";
    }
    return csv;
}

// The streamed output is what the whole grid printed gives, and its CSV what a field-by-field
// writer gives.
void ExpectSameOutput(const std::string& file) {
    for (const cli::Format format : {cli::Format::Text, cli::Format::Csv, cli::Format::Json}) {
        const Printed grid = FromGrid(file, format);
        const Printed stream = Streamed(file, format);
        // The messages are compared even when both are empty, so a failure on one path alone is
        // caught.
        EXPECT_EQ(stream.error, grid.error) << file << " format " << static_cast<int>(format);
        if (grid.error.empty()) {
            EXPECT_EQ(stream.out, grid.out) << file << " format " << static_cast<int>(format);
        }
    }
    // The grid is loaded again to feed the independent CSV writer. Both printing paths could share
    // a quoting mistake, and this comparison would still show it.
    Zdyzh::Grid grid;
    try {
        Zdyzh::LoadTableFile(file, grid);
    } catch (const std::exception&) {
        // A file that cannot be loaded has no CSV to compare; its error message was checked above.
        return;
    }
    EXPECT_EQ(Streamed(file, cli::Format::Csv).out, FieldByFieldCsv(grid)) << file;
}

// Each seed under the extension of the layout it was made for, and under its own name.
TEST(Streaming, everyFuzzSeedPrintsAsTheGridDoes) {
    TempDir dir;
    int files = 0;
    for (const auto& folder : fs::directory_iterator(VANTEL_FUZZ_CORPUS)) {
        const std::string layout = folder.path().filename().string();
        for (const auto& seed : fs::directory_iterator(folder.path())) {
            std::ifstream in(seed.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            ExpectSameOutput(seed.path().string());
            // The running number gives each copy its own file name, and the folder's name becomes
            // its extension.
            ExpectSameOutput(dir.Write("seed" + std::to_string(files++) + "." + layout, bytes));
        }
    }
    // An almost empty corpus would otherwise let the test pass without checking much.
    EXPECT_GT(files, 10);
}

// One input and the file name it is stored under; the extension matters, since it goes with the
// layout of the bytes. PrintTo makes GoogleTest show the case's name in its messages instead of
// dumping the members.
struct Fixture {
    const char* name;
    const char* file;
    std::string bytes;
    friend void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }
};

class StreamingFixture : public testing::TestWithParam<Fixture> {};

TEST_P(StreamingFixture, printsAsTheGridDoes) {
    TempDir dir;
    ExpectSameOutput(dir.Write(GetParam().file, GetParam().bytes));
}

// The first line describes three columns and the second names them, one name being a two-byte GBK
// character. Data rows can be appended directly, as the text already ends with a line end.
const std::string kHeading = "C4,C4,C4\r\n\xC3\xFB,b,c\r\n";

// Several cells run past eight bytes to put the special character beyond the first word: in
// 12345678"x"9 the quote is the ninth byte. The badDescriptor case compares error messages rather
// than output. Some literals are split after \x1A or \xE6 because a hex escape takes in all hex
// digits that follow, and would swallow the 9 or the a.
INSTANTIATE_TEST_SUITE_P(
    Layouts, StreamingFixture,
    testing::Values(Fixture{"shortLinesRepeatTheRowAbove", "t.dhf",
                            kHeading + "1,2,3\r\n4\r\n\r\n5,6\r\n"},
                    Fixture{"endOfFileMarkAndBareCarriageReturns", "t.dhf",
                            kHeading + "1,2\r3\r\n\x1A"
                                       "9,9,9\r\n"},
                    Fixture{"jsonSpecialsAndDamagedGbk", "t.dhf",
                            kHeading + "\"q\",back\\slash,tab\there\r\n\x81,\x7F\x01,\xC3\r\n"},
                    Fixture{"longerLinesThanTheHeading", "t.dhf", kHeading + "1,2,3,4,5,6\r\n"},
                    Fixture{"tabSeparated", "t.9", "C3\tC3\r\na\tb\r\nx\ty\r\n"},
                    Fixture{"backQuoted", "t.txt", "C3`C3\r\na`b\r\nx`\xD6\xD0\r\n"},
                    Fixture{"fixedWidth", "t.sdf", "C3 C2\r\na b\r\nabcde\r\nxy\r\n"},
                    Fixture{"commaTextLongerAndShorterThanFive", "t.csv",
                            "a,\"b c\",,d\r\n1 2\r\n\"x\"\"y\",z\r\n"},
                    Fixture{"commaTextOfOneLine", "t.csv", "only"},
                    Fixture{"badDescriptor", "t.dhf", "C4,X\r\na,b\r\n1,2\r\n"},
                    Fixture{"cellsLongerThanAWord", "t.dhf",
                            kHeading + "1234567890abcdef,12345678\"x\"9,ninebytes\r\n"
                                       "abcdefghij\\klmn,abcdefgh\x01"
                                       "ij,\xB4\xE6"
                                       "after eight\r\n"},
                    Fixture{"returnsAndEndMarksPastTheFirstWord", "t.dhf",
                            kHeading + "12345678901,2\r345678901\r\nabcdefghijkl,mn\x1Azz,y\r\n"
                                       "next,line\r\n"},
                    Fixture{"aCommaInATabSeparatedCell", "t.9", "C3\tC3\r\na\tb\r\nx,y\tz\r\n"},
                    Fixture{"fixedWidthCellsAcrossACommaOrATab", "t.sdf",
                            "C3 C2\r\na b\r\nabc,de\r\na,c,de\r\nab\"\tde\r\n"},
                    Fixture{"emptyFile", "t.dhf", ""}),
    [](const testing::TestParamInfo<Fixture>& info) { return info.param.name; });

// The quick path for plain text must agree with the JSON library on every string: random strings
// of the bytes that matter, at every place of an eight-byte word.
TEST(Streaming, jsonStringsAreWrittenAsTheJsonLibraryWritesThem) {
    // Plain characters, ones JSON must escape, control bytes, and valid UTF-8 of two, three and
    // four bytes; then broken sequences: cut short, a stray continuation byte, 0xFF, and an
    // encoded surrogate.
    const std::string alphabet[] = {
        "a",    "7",        " ",    "~",        "\"",           "\\",
        "\x01", "\x1F",     "\x7F", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80",
        "\xC3", "\xE4\xB8", "\x80", "\xFF",     "\xED\xA0\x80"};
    // A fixed seed makes the same strings on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Between 0 and 23 pieces, so the empty string occurs too. Pieces of different lengths
        // shift the later ones across the word boundaries.
        const int pieces = static_cast<int>(random() % 24);
        for (int piece = 0; piece < pieces; ++piece) {
            // Mostly plain letters, as tables are.
            text += random() % 4 != 0 ? std::string("x") : alphabet[random() % std::size(alphabet)];
        }
        // The function appends, so it needs a fresh string each round.
        std::string written;
        cli::AppendJsonString(written, text);
        // Indent -1 prints on one line, false leaves valid UTF-8 unescaped, and replace puts
        // U+FFFD in place of invalid bytes where the default would throw.
        EXPECT_EQ(written, nlohmann::ordered_json(text).dump(
                               -1, ' ', false, nlohmann::json::error_handler_t::replace))
            << testing::PrintToString(text);
    }
}

// Random tables of the bytes that send a row off the quick paths (quotes, backslashes, tabs, stray
// carriage returns, GBK) among plain cells of every length.
TEST(Streaming, randomTablesPrintAsTheGridDoes) {
    // The comma is listed twice to be drawn twice as often, which breaks the special bytes over
    // more cells.
    const std::string pieces[] = {"a",  "1",  "7.25", "abcdefghij", ",", ",",
                                  "\"", "\\", "\t",   "\r",         " ", "\xB4\xE6"};
    std::mt19937 random(3);
    TempDir dir;
    for (int round = 0; round < 40; ++round) {
        // A valid heading comes first, so the random bytes land in data rows and not in the column
        // descriptors.
        std::string bytes = kHeading;
        for (int line = 0; line < 200; ++line) {
            // A line gets 0 to 15 pieces, so empty lines occur as well as lines with more cells
            // than the heading has columns. About two in three pieces are a plain cell.
            for (std::size_t k = random() % 16; k > 0; --k) {
                bytes += random() % 3 != 0 ? std::string(",") + "x12"
                                           : pieces[random() % std::size(pieces)];
            }
            bytes += "\r\n";
        }
        ExpectSameOutput(dir.Write("random" + std::to_string(round) + ".dhf", bytes));
    }
}

TEST(Streaming, aDbaseTablePrintsAsTheGridDoes) {
    // Two fields, C3 and N5.1, two records; a header of 32 bytes, 2 descriptors and the end mark.
    std::string header(32, '\0');
    header[0] = 3;
    header[4] = 2;
    // The header length, 32 + 64 + 1 = 97, fits in one byte, so the high byte after it stays zero.
    header[8] = static_cast<char>(32 + 2 * 32 + 1);
    header[10] = 1 + 3 + 5;
    auto descriptor = [](const char* name, char type, int length, int decimals) {
        // Starting from 32 zero bytes pads the name and leaves the unused places zero. The name
        // replaces as many bytes as it has, so the descriptor keeps its length.
        std::string d(32, '\0');
        d.replace(0, std::string(name).size(), name);
        d[11] = type;
        d[16] = static_cast<char>(length);
        d[17] = static_cast<char>(decimals);
        return d;
    };
    const std::string bytes = header + descriptor("NAME", 'C', 3, 0) +
                              descriptor("SUM", 'N', 5, 1) + "\r" + " ab\xD6\xD0 12.5" +
                              "*xyz  -1.0" + "\x1A";
    TempDir dir;
    ExpectSameOutput(dir.Write("t.dbf", bytes));
}

// 100,000 rows of 11 bytes make about 1.1 MB. That is more than a pipe usually holds, so the
// program is still writing when its reader leaves.
std::string BigTable(const TempDir& dir) {
    std::string bytes = kHeading;
    for (int i = 0; i < 100000; ++i) {
        bytes += "1990,4,15\r\n";
    }
    return dir.Write("big.dhf", bytes);
}

TEST(StreamingProgram, aFullDisk_exitsWithAMessageNamingTheOutput) {
    TempDir dir;
    // Writing to /dev/full fails as on a disk without space. This redirection stands inside the
    // command, so it takes precedence over Shell's own, while standard error is still captured.
    const Result full = Shell(
        std::string(VANTEL_CLI) + " grid '" + BigTable(dir) + "' --format csv > /dev/full", dir);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "无法写入标准输出\n");
}

TEST(StreamingProgram, aClosedPipe_endsQuietly) {
    TempDir dir;
    // head leaves after one line while most of the table is still to come. A pipeline's status is
    // that of its last command, head, so standard error is what tells whether the program
    // complained.
    const Result piped =
        Shell(std::string(VANTEL_CLI) + " grid '" + BigTable(dir) + "' | head -1", dir);
    EXPECT_EQ(piped.err, "");
}

TEST(StreamingProgram, aFailedRun_leavesNoOutputFile) {
    TempDir dir;
    const std::string target = (dir.Path() / "out.json").string();
    const std::string bad = dir.Write("bad.dhf", "C4,X\r\na,b\r\n1,2\r\n");
    const Result failed = Shell(std::string(VANTEL_CLI) + " grid '" + bad +
                                    "' --format json --output '" + target + "'",
                                dir);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, bad + ": '' is not a valid integer value\n");
    // This is checked before the good run below, which writes to the same path.
    EXPECT_FALSE(fs::exists(target));
    // The same target now succeeds, which shows that the bad table, not the path, kept the file
    // from appearing above.
    EXPECT_EQ(Shell(std::string(VANTEL_CLI) + " grid '" + BigTable(dir) +
                        "' --format json --output '" + target + "'",
                    dir)
                  .status,
              0);
    EXPECT_GT(fs::file_size(target), 1000000u);
}

TEST(Destination, aFileIsWrittenWholeOrNotAtAll) {
    TempDir dir;
    const std::string target = (dir.Path() / "out.csv").string();
    std::ostringstream unused;
    {
        cli::Destination destination(unused, target);
        destination.Write("half");
        // Not committed: as if the command had failed.
    }
    // The whole folder is checked, not just the target, so a leftover temporary file would be
    // noticed as well.
    EXPECT_TRUE(fs::is_empty(dir.Path()));
    {
        cli::Destination destination(unused, target);
        destination.Write("whole\n");
        destination.Commit();
    }
    EXPECT_EQ(FileBytes(target), "whole\n");
    // Exactly one entry: the committed file, with no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1);
}

TEST(Destination, aWriteThatFails_namesTheOutput) {
    std::ostringstream closed;
    // A stream with badbit set refuses all writes, which stands in for a broken standard output.
    closed.setstate(std::ios::badbit);
    cli::Destination destination(closed, "-");
    try {
        destination.Write("x");
        // Reached when Write returns normally; without it a swallowed error would pass unnoticed.
        ADD_FAILURE() << "nothing was raised";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "无法写入标准输出");
    }
    // A file that cannot be created is reported by the constructor, before any row has been
    // produced.
    EXPECT_THROW(cli::Destination(closed, "/nonexistent/dir/out.csv"), std::exception);
}

} // namespace

namespace {

TEST(StreamingProgram, standardInputAndAPipeAreRead) {
    TempDir dir;
    const std::string cli = VANTEL_CLI;
    const std::string table = dir.Write("t.dhf", kHeading + "1,2,3\r\n");
    // Written empty to obtain its path; the shell's redirection fills it next.
    const std::string expected = dir.Write("expected.csv", "");
    Shell(cli + " grid '" + table + "' --format csv > '" + expected + "'", dir);
    const std::string fromStdin = (dir.Path() / "stdin.csv").string();
    // Standard input has no file extension to tell the layout, so --layout names it.
    EXPECT_EQ(
        Shell(cli + " grid - --layout dhf --format csv < '" + table + "' > '" + fromStdin + "'",
              dir)
            .status,
        0);
    const std::string fifo = (dir.Path() / "fifo.dhf").string();
    const std::string fromFifo = (dir.Path() / "fifo.csv").string();
    // Opening a FIFO waits for the other end, so cat runs in the background; in the foreground it
    // would wait forever for a reader not yet started. Unlike a regular file, a FIFO cannot be
    // rewound or read twice.
    EXPECT_EQ(Shell("mkfifo '" + fifo + "' && (cat '" + table + "' > '" + fifo + "' &) && " + cli +
                        " grid '" + fifo + "' --format csv > '" + fromFifo + "'",
                    dir)
                  .status,
              0);
    EXPECT_EQ(FileBytes(fromStdin), FileBytes(expected));
    EXPECT_EQ(FileBytes(fromFifo), FileBytes(expected));
    // Two empty files would be equal as well, so the data row is looked for too; in the output it
    // has a 1 in front of its three cells.
    EXPECT_NE(FileBytes(expected).find("1,1,2,3\r\n"), std::string::npos);
}

// What the tool writes as CSV it reads back as CSV, quotes, commas and line breaks included.
TEST(StreamingProgram, itsOwnCsvReadsBackByteForByte) {
    TempDir dir;
    const std::string cli = VANTEL_CLI;
    // The rows cover quoted cells, a comma inside a cell, a line shorter than the heading, a line
    // of empty cells, and GBK text with a space in it.
    const std::string table = dir.Write(
        "t.dhf", kHeading + "\"Zhang San\",\"a,b\",x\r\n1\r\n,,\r\n\xD6\xD0 \xCE\xC4,2,3\r\n");
    const std::string first = (dir.Path() / "first.csv").string();
    const std::string second = (dir.Path() / "second.csv").string();
    Shell(cli + " grid '" + table + "' --format csv > '" + first + "'", dir);
    // The second pass must change nothing, so it may not add a further leading column or quote the
    // cells differently.
    EXPECT_EQ(Shell(cli + " grid '" + table + "' --format csv | " + cli +
                        " grid - --layout csv --format csv > '" + second + "'",
                    dir)
                  .status,
              0);
    EXPECT_EQ(FileBytes(first), FileBytes(second));
}

TEST(StreamingProgram, aDbaseTableRoundTripsThroughCsv) {
    TempDir dir;
    const std::string cli = VANTEL_CLI;
    const std::string table = (dir.Path() / "t.dbf").string();
    const std::string copy = (dir.Path() / "t.csv").string();
    const std::string back = (dir.Path() / "back.csv").string();
    // The seed is copied into the temporary folder, so the shared corpus is not written to; a
    // missing seed throws here.
    fs::copy_file(std::string(VANTEL_FUZZ_CORPUS) + "/dbf/seed.dbf", table);
    Shell(cli + " grid '" + table + "' --format csv > '" + copy + "'", dir);
    Shell(cli + " grid '" + table + "' --format csv | " + cli +
              " grid - --layout csv --format csv > '" + back + "'",
          dir);
    const std::string first = FileBytes(copy);
    // The exit statuses above are not looked at, so this makes sure that two failed, empty outputs
    // do not count as a match.
    EXPECT_GT(first.size(), 10u);
    EXPECT_EQ(first, FileBytes(back));
}

} // namespace
