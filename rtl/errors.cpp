#include "rtl/errors.h"

namespace rtl {

void ThrowCannotWrite(const std::string& fileName) {
    throw EInOutError("无法写入文件：" + fileName);
}

void ThrowInvalidInteger(const std::string& text) {
    throw EConvertError("'" + text + "' is not a valid integer value");
}

void ThrowInvalidFloat(const std::string& text) {
    throw EConvertError("'" + text + "' is not a valid floating point value");
}

} // namespace rtl
