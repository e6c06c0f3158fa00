/*
 * Keeps one constant table describing the input fields, and answers questions about it by direct
 * index, as a whole, or through a product's own FieldUse. The table's order is tied to the enum at
 * compile time, so lookups need no search. Alongside it are the parser that turns typed tier rates
 * into numbers and the search that names an offered value.
 */
#include "calc/Fields.h"

#include "rtl/convert.h"
#include "rtl/errors.h"

namespace calc {

namespace {

// Rows written without designators leave choice and on null, which is how a front end knows it
// must read and show the field in its own way.
constexpr FieldInfo kFields[] = {
    {Field::Amount, "amount", FieldShape::Value, "存款金额(元)(&Y)", "存款金额（元）",
     "amount in yuan, as typed"},
    {Field::Monthly, "monthly", FieldShape::Value, "每月存入(元)(&Y)", "每月存入（元）",
     "amount deposited every month, in yuan, as typed"},
    {Field::Deposit, "deposit", FieldShape::Value, "存入日期(&D)", "存款日期", "deposit date"},
    {Field::Withdrawal, "withdrawal", FieldShape::Value, "支取日期(&W)", "取款日期",
     "withdrawal date"},
    {.field = Field::Term,
     .key = "term",
     .shape = FieldShape::Value,
     .label = "存期(&T)",
     .pageLabel = "存期",
     .help = "term in months",
     .choice = &Inputs::termMonths},
    {.field = Field::Rollover,
     .key = "rollover",
     .shape = FieldShape::Switch,
     .label = "自动转存",
     .pageLabel = "自动转存",
     .help = "no automatic rollover",
     .on = &Inputs::rollover,
     .onText = "是",
     .offText = "否"},
    {.field = Field::Every,
     .key = "every",
     .shape = FieldShape::Value,
     .label = "间隔(&E)",
     .pageLabel = "间隔",
     .help = "months between drawings or payouts",
     .choice = &Inputs::everyMonths},
    {.field = Field::Notice,
     .key = "notice",
     .shape = FieldShape::Value,
     .label = "通知种类(&N)",
     .pageLabel = "通知种类",
     .help = "days of notice",
     .choice = &Inputs::noticeDays},
    {Field::Parts, "part", FieldShape::List, "分次支取(&A)", "分次支取",
     "a withdrawal of part: DATE:AMOUNT, or DATE:AMOUNT:unnotified"},
    {Field::Missed, "missed", FieldShape::List, "漏存月份(&S)", "漏存月份",
     "a month without a deposit"},
    {.field = Field::Certificate,
     .key = "certificate",
     .shape = FieldShape::Switch,
     .label = "支取时出具学校证明（免税）(&X)",
     .pageLabel = "学校证明",
     .help = "withdrawn without the school's certificate",
     .on = &Inputs::schoolCertificate,
     .onText = "有（免税）",
     .offText = "无"},
    {Field::Rate, "rate", FieldShape::Value, "存单利率(%)(&R)", "存单利率（%）",
     "annual rate printed on the certificate, in per cent, for every term"},
    {Field::Tiers, "tiers", FieldShape::Value, "分档利率(%)(&G)", "分档利率（%）",
     "early-redemption rates by years held, in per cent: PCT,PCT,... (6 months-1 year, 1-2, "
     "2-3, 3-4, 4-5)"},
};

// A row out of place would give a field another's key.
constexpr bool InFieldOrder() {
    // The loop checks only the rows present, so a table missing its last row would still pass; the
    // size comparison in the static_assert catches that.
    for (int i = 0; i < static_cast<int>(std::size(kFields)); ++i) {
        if (static_cast<int>(kFields[i].field) != i) {
            return false;
        }
    }
    return true;
}
static_assert(InFieldOrder() && std::size(kFields) == kFieldCount);

} // namespace

const FieldInfo& InfoOf(Field field) {
    // Indexing by the enum's value is right only because the static_assert holds every row to its
    // place.
    return kFields[static_cast<int>(field)];
}

std::span<const FieldInfo> AllFields() {
    return kFields;
}

// Gathers characters into word and hands it to take at each separator and at the end. Text that is
// empty or only separators gives an empty vector.
std::vector<long double> TiersOf(const std::string& text) {
    std::vector<long double> tiers;
    std::string word;
    const auto take = [&] {
        // Neighbouring separators leave nothing between them, so "0.35, 1.47" gives two rates, not
        // three.
        if (word.empty()) {
            return;
        }
        long double rate = 0;
        try {
            rate = rtl::StrToFloat(word);
        } catch (const rtl::EConvertError&) {
            // Unreadable text becomes a rate out of range, so it raises the same message as a
            // number that is too low or too high.
            rate = -1;
        }
        // Written as a negated range so that a NaN, for which every comparison is false, is
        // refused too.
        if (!(rate > 0 && rate <= 100)) {
            throw rtl::Exception("分档利率“" + word + "”应为大于0、不超过100的年利率（%）");
        }
        tiers.push_back(rate);
        word.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ',' || text[i] == ' ') {
            // Each of these separators is three bytes in UTF-8: the match covers all three, and i
            // += 2 with the loop's own step passes them.
            take();
        } else if (text.compare(i, 3, "，") == 0 || text.compare(i, 3, "、") == 0) {
            take();
            i += 2;
        } else {
            word += text[i];
        }
    }
    // The last rate has no separator after it and would be lost without this call.
    take();
    return tiers;
}

const char* FieldUse::PageLabel() const {
    return pageLabel ? pageLabel : InfoOf(field).pageLabel;
}

const char* OfferName(std::span<const Offer> offers, int value) {
    for (const Offer& offer : offers) {
        if (offer.value == value) {
            return offer.name;
        }
    }
    // An empty string rather than null, so callers may build a std::string from it or test its
    // first character.
    return "";
}

} // namespace calc
