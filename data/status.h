// The outcome of every loader and writer: success, or a message that names
// the file and the reason ("/usr/share/zintarra/barcodes.par: the file is
// damaged"). One value for all of them, so callers report failures the same
// way instead of guessing them from empty tables.
#pragma once

#include <string>
#include <string_view>
#include <utility>

class TStatus {
  public:
    // Success.
    TStatus() = default;

    // A failure whose message is given whole.
    static TStatus failed(std::string message) { return TStatus(std::move(message)); }
    // A failure of the file at path, for the reason given: "path: reason".
    static TStatus failed(std::string_view path, std::string_view reason) {
        std::string message(path);
        message += ": ";
        message += reason;
        return TStatus(std::move(message));
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    // Empty on success.
    const std::string& message() const { return message_; }

  private:
    explicit TStatus(std::string message) : message_(std::move(message)), failed_(true) {}

    std::string message_;
    bool failed_ = false;
};
