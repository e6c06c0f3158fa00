#include "cli/Destination.h"

#include <ostream>

namespace cli {

template <typename Action> void Destination::Writing(Action action) {
    try {
        action();
    } catch (const std::exception& error) {
        throw WriteError(error.what());
    }
}

Destination::Destination(std::ostream& standardOutput, const std::string& fileName)
    : standardOutput_(standardOutput) {
    if (!fileName.empty() && fileName != "-") {
        Writing([&] { file_ = std::make_unique<rtl::OutputFile>(fileName); });
    }
}

void Destination::Write(std::string_view bytes) {
    if (file_) {
        Writing([&] { file_->Write(bytes); });
        return;
    }
    if (!standardOutput_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        throw WriteError("无法写入标准输出");
    }
}

void Destination::Commit() {
    if (file_) {
        Writing([&] { file_->Commit(); });
        return;
    }
    if (!standardOutput_.flush()) {
        throw WriteError("无法写入标准输出");
    }
}

} // namespace cli
