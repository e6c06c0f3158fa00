#pragma once
// The savings products beyond the window's three modes: what the saver enters for one, the errors
// a deposit can meet, and each product's calculation. Every product writes a typed schedule like
// the time deposit's (TermOutcome), so that the grid, the page and the JSON show it alike.

#include "calc/Tables.h"
#include "calc/TermSchedule.h"
#include "rtl/dates.h"
#include "rtl/errors.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace calc {

// One withdrawal from a notice deposit.
struct NoticePart {
    rtl::Ymd date;
    std::string amount; // as typed
    bool notified = true;
};

struct SavingsInputs {
    std::string amount; // the amount, or the monthly amount, as typed
    rtl::Ymd deposit;
    std::optional<rtl::Ymd> withdrawal; // at maturity when none
    int termMonths = 12;
    int everyMonths = 0;          // the drawing or payout interval
    int noticeDays = 0;           // 1 or 7
    std::vector<rtl::Ymd> missed; // the months without a deposit (their day is not read)
    bool schoolCertificate = true;
    // Several withdrawals of a notice deposit; none: the whole amount on the withdrawal day.
    std::vector<NoticePart> parts;
    std::optional<long double> rate; // the certificate's annual rate, in per cent
};

// What a product asks the saver for.
struct SavingsForm {
    bool monthly;                   // a monthly amount in place of one sum
    std::span<const int> terms;     // in months; empty for a product without a term
    std::span<const int> intervals; // drawings or payouts every so many months; empty for none
    const char* intervalAction;     // "支取" or "取息": what happens at each interval
    bool notice;                    // a notice kind, and the withdrawal in parts
    bool missedMonths;
    bool schoolCertificate;
};

// The deposit breaks one of the product's rules: below its minimum, over its cap.
class DepositRuleBroken : public rtl::Exception {
  public:
    using Exception::Exception;
};

// Inputs no deposit of the product can have: a term it does not offer, a missed month outside
// its deposits, parts that do not add up to the deposit.
class ImpossibleInput : public rtl::Exception {
  public:
    using Exception::Exception;
};

// The day a savings product with a term matures: its start (1 March for a deposit made on 29
// February) plus the term, month ends rolling as for the time deposit.
rtl::DateSerial MaturityOf(const SavingsInputs& inputs);

// The products' calculations; each raises one of the errors above, or the conversion error of an
// amount that is no number.
TermOutcome RecurringSchedule(const SavingsInputs& inputs, const Tables& tables);
TermOutcome InstalmentsSchedule(const SavingsInputs& inputs, const Tables& tables);
TermOutcome PayoutSchedule(const SavingsInputs& inputs, const Tables& tables);
TermOutcome NoticeSchedule(const SavingsInputs& inputs, const Tables& tables);
TermOutcome EducationSchedule(const SavingsInputs& inputs, const Tables& tables);
TermOutcome LargeCdSchedule(const SavingsInputs& inputs, const Tables& tables);

// The rate the set lists for the product's certificate (UnknownRate when it does not know it).
long double RecurringRate(const SavingsInputs& inputs, const Tables& tables);
long double InstalmentsRate(const SavingsInputs& inputs, const Tables& tables);
long double PayoutRate(const SavingsInputs& inputs, const Tables& tables);
long double NoticeRate(const SavingsInputs& inputs, const Tables& tables);
long double EducationRate(const SavingsInputs& inputs, const Tables& tables);
long double LargeCdRate(const SavingsInputs& inputs, const Tables& tables);

// "一年", "三年", "6个月", ... for a term of that many months.
std::string TermText(int months);

// The inputs as a saver reads them (label, value), for the printed page and the dialog: only
// those the product asks for, and the withdrawal day the schedule ran to.
struct SavingsInputLine {
    std::string label;
    std::string value;
};
std::vector<SavingsInputLine>
SavingsInputLines(const SavingsForm& form, const SavingsInputs& inputs, const TermOutcome& outcome);

} // namespace calc
