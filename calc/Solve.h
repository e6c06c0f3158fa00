#pragma once
// Working a product backwards, on its own calculation: the smallest amount whose total after tax
// reaches a target, the shortest term that reaches it, and the certificate rate whose interest is
// the one printed. Interest on whole
// yuan and rounding to the fen make a total a step function of the amount, so both search.

#include "calc/Catalogue.h"

#include <optional>
#include <string>

namespace calc {

// The smallest amount, in the product's steps (the fen; a bond's hundred yuan), at which the
// product's total after tax is at least the target; none when no amount up to 10^12 yuan does.
// The inputs' amount is ignored.
std::optional<std::string> AmountReaching(const Product& product, Inputs inputs, long double target,
                                          const Tables& tables);

// "没有金额能使本息合计（税后）达到<target>元": the answer when AmountReaching finds none.
std::string NoAmountReaches(const std::string& target);

// The shortest term the product offers at which the amount, held to that term's maturity, reaches
// the target after tax; none when no term does. The inputs' term and withdrawal are ignored.
std::optional<int> TermReaching(const Product& product, Inputs inputs, long double target,
                                const Tables& tables);

// The annual rate, to 0.01 %, at which the product's interest before tax is the one given; none
// when no rate from 0.01 to 100 gives it.
std::optional<long double> RateGiving(const Product& product, Inputs inputs,
                                      const std::string& interest, const Tables& tables);

} // namespace calc
