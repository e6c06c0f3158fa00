/*
 * Sends output either to a named file or, for an empty name or -, to the given standard output,
 * and reports failed writes as WriteError. Commit has to come last on both paths.
 * DestinationStream offers the same target as an std::ostream: its buffer gathers 65536 bytes
 * before handing them to Write, and Finish hands over the rest and raises any failure kept back.
 */
#include "cli/Destination.h"

#include "rtl/errors.h"

#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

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

void Destination::Flush() {
    if (file_) {
        Writing([&] { file_->Flush(); });
    } else if (!standardOutput_.flush()) {
        throw WriteError("无法写入标准输出");
    }
}

void Destination::RefuseInput(const std::string& input) const {
    struct stat status {};
    const int got = input == "-" ? ::fstat(STDIN_FILENO, &status) : ::stat(input.c_str(), &status);
    // An input that cannot be examined is not refused here, and standard output is not compared.
    if (file_ && got == 0 && file_->WritesInPlaceInto(status)) {
        throw std::runtime_error("输出文件就是输入文件：" + rtl::EscapedText(input));
    }
}

namespace {

constexpr std::size_t kPiece = 1 << 16;

} // namespace

DestinationStream::Buffer::Buffer(Destination& out)
    : out_(out), piece_(std::make_unique_for_overwrite<char[]>(kPiece)) {
    setp(piece_.get(), piece_.get() + kPiece);
}

bool DestinationStream::Buffer::Hand() {
    // After a failure nothing more is written. The exception is kept for Finish, because an
    // ostream swallows what its buffer throws.
    if (failure_) {
        return false;
    }
    try {
        out_.Write(std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
    } catch (const WriteError&) {
        failure_ = std::current_exception();
        return false;
    }
    setp(piece_.get(), piece_.get() + kPiece);
    return true;
}

DestinationStream::Buffer::int_type DestinationStream::Buffer::overflow(int_type c) {
    if (!Hand()) {
        return traits_type::eof();
    }
    // The piece has just been emptied, so sputc stores the character without calling overflow
    // again.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        sputc(traits_type::to_char_type(c));
    }
    return traits_type::not_eof(c);
}

int DestinationStream::Buffer::sync() {
    return Hand() ? 0 : -1;
}

void DestinationStream::Buffer::Finish() {
    Hand();
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

DestinationStream::DestinationStream(Destination& out) : std::ostream(nullptr), buffer_(out) {
    // The base is constructed before buffer_, so it starts with null; setting the buffer here also
    // clears the error state that null caused.
    rdbuf(&buffer_);
}

void DestinationStream::Finish() {
    buffer_.Finish();
}

} // namespace cli
