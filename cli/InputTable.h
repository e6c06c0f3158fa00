#pragma once
// A table file named on the command line, ready for the table reader: "-" (standard input) and
// pipes are first copied to a temporary file, which keeps the name's extension, so that the
// reader can read it more than once and choose its layout as usual. A text table's lines are
// judged as they are copied, so that a source without line ends (/dev/zero) is refused at the
// longest line a table may have instead of filling the disk.

#include "cli/Destination.h"
#include "rates/Rates.h"
#include "rtl/errors.h"

#include <new>
#include <stdexcept>
#include <string>

namespace cli {

class InputTable {
  public:
    // lines: the file is a text table (not dBase).
    explicit InputTable(const std::string& name, bool lines = true);
    InputTable(const InputTable&) = delete;
    InputTable& operator=(const InputTable&) = delete;
    ~InputTable();

    const std::string& Path() const { return path_; }

  private:
    void Remove();

    std::string path_;
    bool temporary_ = false;
};

// Runs the load; an error it raises is raised again with the file's name before its message
// ("rates.dhf: File not found").
template <typename Load> auto InFile(const std::string& name, Load load) -> decltype(load()) {
    try {
        return load();
    } catch (const WriteError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const rates::BadCell& bad) {
        throw std::runtime_error(rtl::EscapedText(name) + ": " + bad.Explained());
    } catch (const std::exception& error) {
        throw std::runtime_error(rtl::EscapedText(name) + ": " + error.what());
    }
}

} // namespace cli
