/*
 * Finds a term's name in kTerms by its months; unlisted months give an empty text.
 */
#include "calc/Deposit.h"

namespace calc {

const char* TermName(int months) {
    for (const Term& term : kTerms) {
        if (term.months == months) {
            return term.name;
        }
    }
    return "";
}

} // namespace calc
