#pragma once
// What the saver enters for a deposit of any product: one record, of which each product reads
// the fields it takes (calc/Fields.h names them for the front ends).

#include "rtl/dates.h"
#include "rtl/errors.h"

#include <optional>
#include <string>
#include <vector>

namespace calc {

// One withdrawal from a notice deposit.
struct NoticePart {
    rtl::Ymd date;
    std::string amount; // as typed
    bool notified = true;
};

struct Inputs {
    std::string amount; // the amount, or the monthly amount, as typed, in yuan
    rtl::Ymd deposit;
    // The lump sums always have one; a savings product without one is drawn at maturity.
    std::optional<rtl::Ymd> withdrawal;
    int termMonths = 12;
    bool rollover = true; // time deposit only
    int everyMonths = 0;  // the drawing or payout interval
    int noticeDays = 0;   // 1 or 7
    std::vector<NoticePart>
        parts;                    // a notice deposit's withdrawals; none: all on the withdrawal day
    std::vector<rtl::Ymd> missed; // the months without a deposit (their day is not read)
    bool schoolCertificate = true;
    // The rate printed on the certificate, in per cent: used in place of the rate set's (a
    // flexible deposit earns its share of it; the demand rate still comes from the set).
    std::optional<long double> rate;
    // A savings bond's early-redemption rates by the years held (6 months–1 year, 1–2, 2–3, 3–4,
    // 4–5), in per cent, as printed on the certificate; none: the issue's, where known.
    std::vector<long double> tiers;
};

// Inputs no deposit of the product can have: a term it does not offer, a missed month outside
// its deposits, parts that do not add up to the deposit, a maturity beyond the last day known.
class ImpossibleInput : public rtl::Exception {
  public:
    using Exception::Exception;
};

} // namespace calc
