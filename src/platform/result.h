// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every loader of the program returns: the thing loaded, or a message for the player that
// names the file and says what is wrong with it. Plain C++, so that the command-line tools use
// it too.
//
//     Result<Theme> theme = read_theme_file(...);
//     if (!theme) show(theme.message());
//
// Result<> (of void) is the same for a load that fills something in place.

#include <string>
#include <utility>
#include <variant>

namespace kubrano::platform {

// A failed load: one message for the player.
struct Failure {
    std::string message;
};

template <typename T = void>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::move(value)) {}
    Result(Failure failure) : state_(std::move(failure)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    T& value() & { return std::get<T>(state_); }
    const T& value() const& { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Empty when ok().
    const std::string& message() const {
        static const std::string none;
        const Failure* failure = std::get_if<Failure>(&state_);
        return failure ? failure->message : none;
    }

  private:
    std::variant<T, Failure> state_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& message() const { return failure_.message; }

  private:
    Failure failure_;
    bool failed_ = false;
};

}  // namespace kubrano::platform
