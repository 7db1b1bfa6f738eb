#pragma once

#include <string>
#include <utility>

namespace tavrin {

// Outcome of a file operation: success, or a reason a user can read
// (the file's name and what the system said).
class [[nodiscard]] Status {
public:
    static Status Ok() { return Status(); }
    static Status Failure(std::string message) { return Status(std::move(message)); }

    bool ok() const { return error_.empty(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

private:
    Status() = default;
    explicit Status(std::string message) : error_(std::move(message)) {
        if (error_.empty())
            error_ = "Unknown error";
    }
    std::string error_;
};

} // namespace tavrin
