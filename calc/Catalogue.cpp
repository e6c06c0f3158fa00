/*
 * Gathers the products' rows into one table and answers questions about a row: which type it has,
 * which fields it takes and which values it offers for them. Pricing runs through the row's own
 * function pointers: TermSchedule and TimeDepositTo find the row by type and call its schedule,
 * while Product::Price serves a caller that already holds the row. RequireForm checks a term and
 * an interval against the row's offers.
 */
#include "calc/Catalogue.h"

#include "rtl/convert.h"

#include <stdexcept>

namespace calc {

// Each product's row, in its own file.
extern const Product kDemandProduct;
extern const Product kTimeProduct;
extern const Product kFlexibleProduct;
extern const Product kRecurringProduct;
extern const Product kInstalmentsProduct;
extern const Product kPayoutProduct;
extern const Product kNoticeProduct;
extern const Product kEducationProduct;
extern const Product kLargeCdProduct;
extern const Product kCertificateBondProduct;
extern const Product kElectronicBondProduct;

std::span<const Product> Catalogue() {
    // The rows are copied in on the first call and live until the program ends, so pointers and
    // references to them may be kept.
    static const Product products[] = {
        kDemandProduct,          kTimeProduct,          kFlexibleProduct,
        kRecurringProduct,       kInstalmentsProduct,   kPayoutProduct,
        kNoticeProduct,          kEducationProduct,     kLargeCdProduct,
        kCertificateBondProduct, kElectronicBondProduct};
    return products;
}

const Product& ProductOf(DepositType type) {
    for (const Product& product : Catalogue()) {
        // A row without a type holds an empty optional, which equals no DepositType, so this
        // search passes over it.
        if (product.type == type) {
            return product;
        }
    }
    throw std::logic_error("no product of type " + rtl::IntToStr(static_cast<int>(type)));
}

TermOutcome TermSchedule(DepositType type, const Inputs& inputs, const Tables& tables,
                         ScheduleSink& sink) {
    // The pointer is called untested, so the type must be that of a lump-sum product.
    return ProductOf(type).schedule(inputs, tables, sink);
}

TermOutcome TermSchedule(DepositType type, const Inputs& inputs, const Tables& tables) {
    NoSink none;
    return TermSchedule(type, inputs, tables, none);
}

TermOutcome TimeDepositTo(const std::string& amount, const rtl::Ymd& start, const rtl::Ymd& drawn,
                          int termMonths, bool rollover, const Tables& tables,
                          std::optional<long double> rate) {
    Inputs inputs;
    inputs.amount = amount;
    inputs.deposit = start;
    inputs.withdrawal = drawn;
    inputs.termMonths = termMonths;
    inputs.rollover = rollover;
    inputs.rate = rate;
    return TermSchedule(DepositType::Time, inputs, tables);
}

TermOutcome Product::Price(const Inputs& inputs, const Tables& tables, ScheduleSink& sink) const {
    // A savings function takes no sink, so the sink receives nothing for such a row. A row with
    // neither function must not be priced here.
    return schedule ? schedule(inputs, tables, sink) : savings(inputs, tables);
}

const FieldUse* Product::Use(Field field) const {
    for (const FieldUse& use : fields) {
        if (use.field == field) {
            return &use;
        }
    }
    return nullptr;
}

std::span<const Offer> Product::Offers(Field field) const {
    const FieldUse* use = Use(field);
    // Empty both for a field the product does not take and for one that accepts any value; Takes
    // tells the two apart.
    return use ? use->offers : std::span<const Offer>();
}

void RequireForm(const Product& product, const Inputs& inputs) {
    const auto offered = [](std::span<const Offer> offers, int value) {
        // An empty offer list accepts every value; otherwise the value counts as offered when
        // OfferName gives a text that is not empty.
        return offers.empty() || *OfferName(offers, value);
    };
    const auto listed = [](std::span<const Offer> offers) {
        std::string text;
        for (const Offer& offer : offers) {
            text += (text.empty() ? "" : "、") + rtl::IntToStr(offer.value);
        }
        return text;
    };
    const std::span<const Offer> terms = product.Offers(Field::Term);
    // The term is checked first, so inputs wrong in both are reported for their term.
    if (!offered(terms, inputs.termMonths)) {
        throw ImpossibleInput(std::string(product.name) + "的存期只能是" + listed(terms) + "个月");
    }
    const std::span<const Offer> intervals = product.Offers(Field::Every);
    if (!offered(intervals, inputs.everyMonths)) {
        throw ImpossibleInput(std::string(product.name) + "只能每" + listed(intervals) +
                              "个月支取一次");
    }
}

} // namespace calc
