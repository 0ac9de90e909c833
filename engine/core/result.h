#pragma once

// The outcome of an operation that can fail for a reason worth telling the player or the log: either a
// value or an error with a code the caller can act on and a text that says what went wrong. Nothing in
// the engine throws; failures travel back through this type.

#include <string>
#include <utility>
#include <variant>

namespace engine {

enum class ErrorCode {
    FileNotFound,
    CannotOpen,
    CannotRead,
    CannotWrite,
    CannotCreateFolder,
    InvalidArgument,
    ParseError,
    TooLarge, // the input is over the size the reader accepts
    NotAFile, // a pipe, a device or a socket where a plain file belongs
    Unsupported,
};

struct Error {
    ErrorCode code = ErrorCode::InvalidArgument;
    std::string message;
    // The system's error number behind the failure (errno), 0 when there is none.
    int os_error = 0;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : data_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only meaningful when ok().
    const T& value() const& { return std::get<0>(data_); }
    T& value() & { return std::get<0>(data_); }
    T&& value() && { return std::get<0>(std::move(data_)); }
    T value_or(T fallback) const { return ok() ? std::get<0>(data_) : std::move(fallback); }

    // Only meaningful when !ok().
    const Error& error() const { return std::get<1>(data_); }

private:
    std::variant<T, Error> data_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), ok_(false) {}

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const Error& error() const { return error_; }

private:
    Error error_;
    bool ok_ = true;
};

} // namespace engine
