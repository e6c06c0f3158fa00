#pragma once
// The generated tables the benchmarks read: a ".dhf" of ten columns (about 43 bytes a row, so 2.3
// million rows make 100 MB) and a dBase table of a million records. Each is written once into
// the temporary folder and kept there for later runs. A book of deposits for vantel-cli batch:
// every product mixed, as a branch's maturing accounts are.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace bench_files {

namespace fs = std::filesystem;

// The file of that name in the temporary folder, written once and kept for later runs. It is
// written under another name and renamed when whole, so that an interrupted run leaves nothing a
// later run would take for finished.
template <typename Write> fs::path Generated(const std::string& name, Write write) {
    const fs::path path = fs::temp_directory_path() / name;
    if (!fs::exists(path)) {
        const fs::path partial = path.string() + ".part";
        {
            std::ofstream out(partial, std::ios::binary);
            write(out);
        }
        fs::rename(partial, path);
    }
    return path;
}

// A ".dhf" of the given rows and ten columns, about 43 bytes a row: 2.3 million rows make 100 MB.
inline fs::path DhfFile(std::int64_t rows) {
    return Generated("vantel-bench-" + std::to_string(rows) + ".dhf", [&](std::ofstream& out) {
        out << "N4.0,N2.0,N2.0,C0,C3,C6,C12,C24,C36,C60\r\n"
               "\xC4\xEA,\xD4\xC2,\xC8\xD5,a,b,c,d,e,f,g\r\n";
        for (std::int64_t i = 0; i < rows; ++i) {
            out << 1990 + i % 100 << ',' << 1 + i % 12 << ',' << 1 + i % 28
                << ",0.72,1.71,2.07,2.25,2.70,3.24,3.60\r\n";
        }
    });
}

// A demand-deposit ledger of the given entries, a hundred a day from 1995 on, each a deposit of
// 100 yuan, closed by a settlement row.
inline fs::path LedgerFile(std::int64_t entries) {
    const std::string name = "vantel-bench-ledger-" + std::to_string(entries) + ".dhf";
    return Generated(name, [&](std::ofstream& out) {
        out << "D8,C20,N14.2,N14.2\r\n\xC8\xD5\xC6\xDA,\xD5\xAA\xD2\xAA,a,b\r\n";
        const auto day = [](std::int64_t i) {
            // 28 days a month keeps every date real.
            const std::int64_t days = i / 100;
            char text[16];
            std::snprintf(text, sizeof text, "%04d%02d%02d", static_cast<int>(1995 + days / 336),
                          static_cast<int>(1 + days / 28 % 12), static_cast<int>(1 + days % 28));
            return std::string(text);
        };
        for (std::int64_t i = 0; i < entries; ++i) {
            out << day(i) << ",\xB4\xE6\xC8\xEB,100,\r\n";
        }
        out << day(entries - 1) << ",\xBD\xE1\xCF\xA2,,\r\n";
    });
}

inline void PutLe(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) {
        out.put(static_cast<char>((value >> (8 * k)) & 0xFF));
    }
}

// A dBase table of a million records: C20, N12.2, D8, L1 and C40 holding GBK text.
inline fs::path DbfFile() {
    return Generated("vantel-bench.dbf", [&](std::ofstream& out) {
        struct Field {
            const char* name;
            char type;
            int length;
            int decimals;
        };
        const Field fields[] = {{"NAME", 'C', 20, 0},
                                {"AMOUNT", 'N', 12, 2},
                                {"DAY", 'D', 8, 0},
                                {"OK", 'L', 1, 0},
                                {"NOTE", 'C', 40, 0}};
        const std::uint32_t records = 1000000;
        out.put(0x03);
        out.write("\x7e\x0c\x0d", 3);
        PutLe(out, records, 4);
        PutLe(out, 32 + 32 * 5 + 1, 2);
        PutLe(out, 1 + 20 + 12 + 8 + 1 + 40, 2);
        out << std::string(20, '\0');
        for (const Field& field : fields) {
            std::string descriptor(32, '\0');
            descriptor.replace(0, std::strlen(field.name), field.name);
            descriptor[11] = field.type;
            descriptor[16] = static_cast<char>(field.length);
            descriptor[17] = static_cast<char>(field.decimals);
            out << descriptor;
        }
        out.put('\r');
        // 存入利息 in GBK, padded.
        const std::string note =
            std::string("\xB4\xE6\xC8\xEB\xC0\xFB\xCF\xA2") + std::string(32, ' ');
        for (std::uint32_t i = 0; i < records; ++i) {
            char name[21];
            std::snprintf(name, sizeof name, "%-20u", i);
            char amount[13];
            std::snprintf(amount, sizeof amount, "%12.2f", i * 1.25);
            out << ' ' << name << amount << "20050601" << 'T' << note;
        }
    });
}

// A book of the given rows, the eight products in turn, on the large banks' rates from 2016 on
// (a large certificate with the rate printed on it); a few rows fail, as in a real book.
inline fs::path BookFile(std::int64_t rows) {
    return Generated("vantel-bench-book-" + std::to_string(rows) + ".csv", [&](std::ofstream& out) {
        out << "id,product,amount,monthly,deposit,withdrawal,term,every,notice,rollover,"
               "certificate,rate\n";
        const int terms[] = {3, 6, 12, 24, 36, 60};
        const int savingsTerms[] = {12, 36, 60};
        for (std::int64_t i = 0; i < rows; ++i) {
            const std::int64_t n = i / 8;
            char deposit[11];
            char withdrawal[11];
            std::snprintf(deposit, sizeof deposit, "%04d-%02d-%02d", static_cast<int>(2016 + n % 8),
                          static_cast<int>(1 + n % 12), static_cast<int>(1 + n % 28));
            std::snprintf(withdrawal, sizeof withdrawal, "%04d-%02d-%02d",
                          static_cast<int>(2017 + n % 8 + n % 5), static_cast<int>(1 + n % 11),
                          static_cast<int>(1 + n % 27));
            const std::string amount = std::to_string(10000 + (n % 400) * 100);
            const std::string monthly = std::to_string(50 + (n % 20) * 50);
            const std::string savingsTerm = std::to_string(savingsTerms[n % 3]);
            const std::string every = std::to_string(n % 3 == 0 ? 1 : n % 3 == 1 ? 3 : 6);
            out << i << ',';
            switch (i % 8) {
            case 0:
                out << "time," << amount << ",," << deposit << ',' << withdrawal << ','
                    << terms[n % 6] << ",,," << (n % 2 ? "yes" : "no") << ",,";
                break;
            case 1:
                out << "flexible," << amount << ",," << deposit << ',' << withdrawal << ",,,,,,";
                break;
            case 2:
                out << "recurring,," << monthly << ',' << deposit << ",," << savingsTerm << ",,,,,";
                break;
            case 3:
                out << "instalments," << amount << ",," << deposit << ",," << savingsTerm << ','
                    << every << ",,,,";
                break;
            case 4:
                out << "payout," << amount << ",," << deposit << ",," << savingsTerm << ',' << every
                    << ",,,,";
                break;
            case 5:
                out << "notice," << amount << "00,," << deposit << ',' << withdrawal << ",,,"
                    << (n % 2 ? 1 : 7) << ",,,";
                break;
            case 6:
                out << "education,," << 50 + n % 5 * 50 << ',' << deposit << ",,"
                    << (n % 3 == 2 ? 72 : savingsTerms[n % 3]) << ",,,," << (n % 2 ? "yes" : "no")
                    << ',';
                break;
            default:
                out << "large-cd," << (20 + n % 80) * 10000 << ",," << deposit << ",,"
                    << savingsTerms[n % 3] << ",,,,,3.10";
            }
            out << '\n';
        }
    });
}

// A book of 整存整取 rows alone, each at the rate printed on its certificate and without
// rollover: the rows a plain pandas/numpy script can price too.
inline fs::path TimeBookFile(std::int64_t rows) {
    return Generated(
        "vantel-bench-time-book-" + std::to_string(rows) + ".csv", [&](std::ofstream& out) {
            out << "id,product,amount,deposit,withdrawal,term,rollover,rate\n";
            const int terms[] = {3, 6, 12, 24, 36, 60};
            char line[128];
            for (std::int64_t i = 0; i < rows; ++i) {
                std::snprintf(
                    line, sizeof line, "%lld,time,%d,%04d-%02d-%02d,%04d-%02d-%02d,%d,no,3.10\n",
                    static_cast<long long>(i), static_cast<int>(10000 + i % 400 * 100),
                    static_cast<int>(2016 + i % 8), static_cast<int>(1 + i % 12),
                    static_cast<int>(1 + i % 28), static_cast<int>(2017 + i % 8 + i % 5),
                    static_cast<int>(1 + i % 11), static_cast<int>(1 + i % 27), terms[i % 6]);
                out << line;
            }
        });
}

// Books whose shape, not their length, would make a batch hold much: 8,192 columns over short
// rows ("wide"), a few cells of 200 KB among short ones ("long-cells", whose text output pads
// every row to them), and rows of nearly the longest record a book may have ("fat").
inline fs::path HostileBookFile(const std::string& kind) {
    return Generated("vantel-bench-book-" + kind + ".csv", [&](std::ofstream& out) {
        const char row[] = "time,1000,2015-01-01,2017-01-01,12";
        if (kind == "wide") {
            out << "product,amount,deposit,withdrawal,term";
            for (int col = 5; col < 8192; ++col) {
                out << ",c" << col;
            }
            out << '\n';
            for (int i = 0; i < 8000; ++i) {
                out << row << '\n';
            }
        } else if (kind == "long-cells") {
            out << "product,amount,deposit,withdrawal,term,note\n";
            for (int i = 0; i < 2000; ++i) {
                out << row << ',' << (i % 700 == 0 ? std::string(200000, 'x') : "n") << '\n';
            }
        } else {
            out << "product,amount,deposit,withdrawal,term,note\n";
            for (int i = 0; i < 60; ++i) {
                out << row << ',' << std::string(1000000, 'y') << '\n';
            }
        }
    });
}

} // namespace bench_files
