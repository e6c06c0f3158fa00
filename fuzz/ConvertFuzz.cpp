// Text-to-integer and text-to-real conversions on any text, and the money format of every real
// that converts.

#include "rtl/convert.h"
#include "rtl/errors.h"
#include "rtl/money.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        rtl::StrToInt(text);
    } catch (const rtl::EConvertError&) {
    }
    try {
        const long double value = rtl::StrToFloat(text);
        const std::string shown = rtl::FormatMoney(value);
        if (shown.empty() || shown.find('.') == std::string::npos) {
            std::abort();
        }
        rtl::TruncToInt64(value);
    } catch (const rtl::EConvertError&) {
    } catch (const rtl::EInvalidOp&) {
    }
    return 0;
}
