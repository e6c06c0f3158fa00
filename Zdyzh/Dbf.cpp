#include "Zdyzh/Zdyzh.h"

#include "Zdyzh/ReaderInternals.h"

#include "rtl/convert.h"
#include "rtl/dates.h"
#include "rtl/files.h"
#include "rtl/gbk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace Zdyzh {

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kReleaseStep = 8 << 20;
// The header's fields and a field descriptor's parts, by name: where each lies and its bytes.
struct HeaderField {
    std::size_t offset;
    int bytes;
};
constexpr HeaderField kRecordCount{4, 4};
constexpr HeaderField kHeaderLength{8, 2};
constexpr HeaderField kFieldName{0, 10}; // up to the first zero byte
constexpr HeaderField kFieldType{11, 1};
constexpr HeaderField kFieldLength{16, 1};
constexpr HeaderField kFieldDecimals{17, 1};

// The Julian day number of 30 December 1899, the first date serial.
constexpr std::int64_t kJulianDayOfSerialZero = 2415019;

struct FieldDescriptor {
    std::string name;
    char type;
    std::uint8_t length;
    std::uint8_t decimals;
};

// The file's bytes read front to back; a read that comes short raises "Read beyond end of file".
class ByteReader {
  public:
    explicit ByteReader(std::string_view content) : content_(content) {}

    std::string_view Read(std::size_t count) {
        if (pos_ > content_.size() || content_.size() - pos_ < count) {
            rtl::ThrowReadBeyondEnd();
        }
        const std::string_view bytes(content_.data() + pos_, count);
        pos_ += count;
        return bytes;
    }
    void Seek(std::size_t position) { pos_ = position; }
    std::size_t Position() const { return pos_; }
    std::size_t Size() const { return content_.size(); }

  private:
    std::string_view content_;
    std::size_t pos_ = 0;
};

unsigned char Byte(std::string_view bytes, std::size_t index) {
    return index < bytes.size() ? static_cast<unsigned char>(bytes[index]) : 0;
}

// 256 to the power k, through the real power and its 15-digit text, as the header is read.
std::int32_t PlaceValue(int k) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15Lg", PowerOf(256, k));
    return rtl::StrToInt(text);
}

// Little-endian header integer; 32-bit arithmetic that wraps.
std::int32_t HeaderInteger(std::string_view header, HeaderField field) {
    std::uint32_t sum = 0;
    for (int k = 0; k < field.bytes; ++k) {
        sum +=
            static_cast<std::uint32_t>(Byte(header, field.offset + static_cast<std::size_t>(k))) *
            static_cast<std::uint32_t>(PlaceValue(k));
    }
    return static_cast<std::int32_t>(sum);
}

FieldDescriptor ReadDescriptor(ByteReader& reader) {
    const std::string_view bytes = reader.Read(kDescriptorSize);
    const std::string_view nameBytes = bytes.substr(kFieldName.offset, kFieldName.bytes);
    return {std::string(nameBytes.substr(0, nameBytes.find('\0'))), bytes[kFieldType.offset],
            Byte(bytes, kFieldLength.offset), Byte(bytes, kFieldDecimals.offset)};
}

// "19" or "20", then the day as yy-mm-dd, then the hours and minutes.
// A field of zero bytes or of blanks holds no date and time.
bool HoldsNoDateTime(std::string_view bytes) {
    const auto all = [&](char filler) {
        return std::all_of(bytes.begin(), bytes.end(), [&](char c) { return c == filler; });
    };
    return all('\0') || all(' ');
}

// "19" or "20", then the day as yy-mm-dd, then the hours and minutes; a day outside 1900 to 2099
// shows its whole year, and one outside the calendar its Julian day number.
std::string DateTimeText(std::string_view bytes) {
    if (HoldsNoDateTime(bytes)) {
        return {};
    }
    const std::int64_t julianDay = static_cast<std::uint32_t>(
        BytesToInt(Byte(bytes, 0), Byte(bytes, 1), Byte(bytes, 2), Byte(bytes, 3)));
    const std::int64_t day = julianDay - kJulianDayOfSerialZero;
    const std::int32_t milliseconds =
        BytesToInt(Byte(bytes, 4), Byte(bytes, 5), Byte(bytes, 6), Byte(bytes, 7));
    const std::int32_t seconds = milliseconds / 1000;
    const std::int32_t hours = seconds / 3600;
    const std::int32_t minutes = (seconds - 3600 * hours) / 60;
    char text[64];
    if (day < rtl::EncodeDate(1, 1, 1) || day > rtl::EncodeDate(9999, 12, 31)) {
        std::snprintf(text, sizeof text, "JD%lld %.2d:%.2d", static_cast<long long>(julianDay),
                      hours, minutes);
        return text;
    }
    const rtl::Ymd date = rtl::DecodeDate(static_cast<rtl::DateSerial>(day));
    if (date.year < 1900 || date.year > 2099) {
        std::snprintf(text, sizeof text, "%d-%02d-%02d %.2d:%.2d", date.year, date.month, date.day,
                      hours, minutes);
        return text;
    }
    std::snprintf(text, sizeof text, "%s%02d-%02d-%02d %.2d:%.2d", day > 36525 ? "20" : "19",
                  std::abs(date.year % 100), date.month, date.day, hours, minutes);
    return text;
}

// The cell texts below are the bytes themselves when they need no decoding, else made in made.
std::string_view TextCell(const FieldDescriptor&, std::string_view bytes, std::string& made) {
    if (rtl::IsAscii(bytes)) {
        return bytes;
    }
    rtl::GbkToUtf8(bytes, made);
    return made;
}

// A memo field holds the number of the memo's block.
std::string_view MemoCell(const FieldDescriptor&, std::string_view bytes, std::string& made) {
    made =
        rtl::IntToStr(BytesToInt(Byte(bytes, 0), Byte(bytes, 1), Byte(bytes, 2), Byte(bytes, 3)));
    return made;
}

std::string_view DateTimeCell(const FieldDescriptor&, std::string_view bytes, std::string& made) {
    made = DateTimeText(bytes);
    return made;
}

std::string OwnLetterHeading(const FieldDescriptor& field) {
    return std::string(1, field.type).append(rtl::IntToStr(field.length));
}

// What a field type shows: the heading descriptor it gets in row 0 and the text of its cells.
struct FieldKind {
    char type;
    std::string (*heading)(const FieldDescriptor&);
    std::string_view (*cell)(const FieldDescriptor&, std::string_view bytes, std::string& made);
};

const FieldKind kFieldKinds[] = {
    {'L', [](const FieldDescriptor&) { return std::string("C1"); }, TextCell},
    {'M', [](const FieldDescriptor&) { return std::string("M8.0"); }, MemoCell},
    {'N',
     [](const FieldDescriptor& field) {
         return std::string("N")
             .append(rtl::IntToStr(field.length))
             .append(".")
             .append(rtl::IntToStr(field.decimals));
     },
     TextCell},
    {'T', [](const FieldDescriptor&) { return std::string("C14"); }, DateTimeCell},
};

// Any other type is headed by its own letter and shows its bytes.
const FieldKind kOtherKind{0, OwnLetterHeading, TextCell};

const FieldKind& KindOf(const FieldDescriptor& field) {
    for (const FieldKind& kind : kFieldKinds) {
        if (kind.type == field.type) {
            return kind;
        }
    }
    return kOtherKind;
}

// The header's promise of records must fit in the file before the grid is sized for them.
void CheckRecordsFit(const ByteReader& reader, std::int32_t headerLength, std::int32_t records,
                     const std::vector<FieldDescriptor>& fields, bool keepsRows) {
    if (records <= 0) {
        return;
    }
    std::uint64_t recordLength = 1;
    for (const FieldDescriptor& field : fields) {
        recordLength += field.length;
    }
    const std::uint64_t needed = static_cast<std::uint64_t>(std::max(headerLength, 0)) +
                                 static_cast<std::uint64_t>(records) * recordLength;
    if (needed > reader.Size()) {
        rtl::ThrowReadBeyondEnd();
    }
    if (keepsRows) {
        const std::uint64_t cells = static_cast<std::uint64_t>(records) * (fields.size() + 1);
        CellBudget().Spend(cells, static_cast<std::uint64_t>(records) * recordLength +
                                      cells * sizeof(std::uint32_t));
    }
}

} // namespace

template <TableTarget Table> void LoadDbf(const std::string& fileName, Table& grid) {
    rtl::MappedFile file(fileName);
    ByteReader reader(file.Bytes());
    const std::string_view header = reader.Read(kHeaderSize);
    const std::int32_t records = HeaderInteger(header, kRecordCount);
    const std::int32_t headerLength = HeaderInteger(header, kHeaderLength);
    const std::int32_t fieldCount = (headerLength - 33) / 32;

    std::vector<FieldDescriptor> fields;
    std::vector<const FieldKind*> kinds;
    for (std::int32_t k = 0; k < fieldCount; ++k) {
        fields.push_back(ReadDescriptor(reader));
        kinds.push_back(&KindOf(fields.back()));
    }
    CheckRecordsFit(reader, headerLength, records, fields, KeepsRows(grid));
    reader.Seek(static_cast<std::size_t>(std::max(headerLength, 0)));

    // Counts wrap as 32-bit integers: a record count of 2^31 or more gives no rows.
    grid.SetRowCount(static_cast<std::int32_t>(static_cast<std::uint32_t>(records) + 2u));
    grid.SetColCount(fieldCount + 1);
    for (std::size_t k = 0; k < fields.size(); ++k) {
        grid.SetCell(static_cast<int>(k) + 1, 0, kinds[k]->heading(fields[k]));
    }
    // Row by row, so that a stream can pass each on.
    for (std::size_t k = 0; k < fields.size(); ++k) {
        grid.SetCell(static_cast<int>(k) + 1, 1, rtl::GbkToUtf8(fields[k].name));
    }
    // Cell texts point into the file's bytes where those are ASCII as they stand.
    std::vector<std::string> made(fields.size() + 1);
    std::vector<std::string_view> cells(made.size());
    grid.Reserve(0, static_cast<std::size_t>(std::max(records, 0)) * cells.size(),
                 reader.Size() + reader.Size() / 2);
    std::size_t released = 0;
    for (std::int32_t row = 2; row <= records + 1 && row < grid.RowCount(); ++row) {
        made[0] = rtl::IntToStr(row - 1);
        cells[0] = made[0];
        // What has been read is not needed again: a table far larger than memory streams through.
        if (reader.Position() - released >= kReleaseStep) {
            released = reader.Position();
            file.Release(released);
        }
        reader.Read(1); // the deletion flag: deleted records are shown like the others
        for (std::size_t k = 0; k < fields.size(); ++k) {
            cells[k + 1] = kinds[k]->cell(fields[k], reader.Read(fields[k].length), made[k + 1]);
        }
        grid.SetRowCells(row, std::span<const std::string_view>(cells));
    }
    SetLoadedCursor(grid);
}

template void LoadDbf(const std::string&, Grid&);
template void LoadDbf(const std::string&, RowStream&);

long double PowerOf(long double base, long double exponent) {
    const long double rounded = std::nearbyint(exponent);
    const bool oddExponent = std::fmod(rounded, 2.0L) != 0;
    if (base < 0 && oddExponent) {
        return -std::exp(exponent * std::log(std::fabs(base)));
    }
    if (base == 0) {
        return 0;
    }
    return std::exp(exponent * std::log(std::fabs(base)));
}

std::int32_t HexToInt(std::string_view text) {
    const std::size_t length = text.size();
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const std::size_t power = length - 1 - i;
        // 16 to the power 8 or more is a multiple of 2^32: it adds nothing to a 32-bit sum.
        if (power >= 8) {
            continue;
        }
        int v = static_cast<unsigned char>(text[i]);
        if (v >= 'a' && v <= 'z') {
            v -= 'a' - 'A';
        }
        const int digit = v <= 58 ? v - 48 : v - 55;
        const auto place =
            static_cast<std::int64_t>(std::llround(PowerOf(16, static_cast<long double>(power))));
        sum += static_cast<std::uint32_t>(digit * place);
    }
    return static_cast<std::int32_t>(sum);
}

std::int32_t BytesToInt(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", b3, b2, b1, b0);
    return HexToInt(hex);
}

} // namespace Zdyzh
