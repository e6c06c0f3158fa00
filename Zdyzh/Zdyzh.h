#pragma once
// The table readers: a table file becomes the text cells of a grid. The layout is chosen by the
// file name's extension; the delimited and fixed-width layouts leave the file's two heading lines
// in fixed rows 0 and 1, one data row per further line from row 2, and row numbers in column 0.
// Files hold GBK; cells are stored in UTF-8.
//
// This header holds the entry points and the helpers the readers are built from. Each layout has
// a file of its own: TextTableReader.cpp (delimited and fixed width), CommaTextReader.cpp, Dbf.cpp;
// what they share lies in ReaderInternals.h.

#include "Zdyzh/Grid.h"
#include "Zdyzh/RowStream.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Zdyzh {

void LoadTableFile(const std::string& fileName, Grid& grid);
// A rate, tax or ledger table: the comma-delimited layout of the program's own .dhf files,
// whatever the file is called (standard input's copy has no extension).
void LoadRateTableFile(const std::string& fileName, Grid& grid);
// The same table, its rows passed on as they are read (RowStream.h); the stream is finished. A
// layout name (IsLayoutName) chooses the layout in place of the extension.
void StreamTableFile(const std::string& fileName, RowStream& stream, std::string_view layout = {});
// dhf, txt, tab, sdf, commatext, dbf, and csv: RFC 4180, as vantel-cli writes it.
bool IsLayoutName(std::string_view name);
// Whether the file is read as dBase: by the layout named, or else by its extension. A dBase file
// is binary, and has no lines to judge.
bool ReadsAsDbf(const std::string& fileName, std::string_view layout = {});
void LoadCommaTextFile(const std::string& fileName, Grid& grid);
// A dBase table: heading descriptors by field type in row 0, field names in row 1, one record
// per row from row 2. Raises "Read beyond end of file" for a file shorter than its header
// promises, before the grid is changed.
void LoadDbfFile(const std::string& fileName, Grid& grid);

// e^(exponent * ln |base|), negative for a negative base with an odd rounded exponent; 0 for a
// base of 0.
long double PowerOf(long double base, long double exponent);
// The value of a hexadecimal text, 32-bit and wrapping; any byte adds its own digit value.
std::int32_t HexToInt(std::string_view text);
// The little-endian signed 32-bit value of four bytes.
std::int32_t BytesToInt(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3);

// Splits the line at the separator into fields[0], fields[1], ...; stops when the array is full
// or 32767 fields are stored, dropping the rest of the line. Entries not reached keep their text.
void SplitFields(std::string_view line, char separator, std::vector<std::string>& fields);
// Cell (k, row) gets fields[k - 1], decoded from GBK, for k = 1 .. column count - 1.
void SetGridRow(Grid& grid, int row, const std::vector<std::string>& fields);
int CountSeparators(std::string_view line, std::string_view separator);
// Position (from 1) of part in text at or after start (from 1); 0 when there is none.
int PosFrom(int start, std::string_view text, std::string_view part);
// The text without its leading bytes of value 32 or less.
std::string_view TrimText(std::string_view text);

} // namespace Zdyzh
