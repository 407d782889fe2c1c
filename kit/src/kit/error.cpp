#include "kit/error.hpp"

#include <array>

namespace kit {

namespace {

constexpr std::array<std::string_view, 30> kMessages = {
    // clang-format off
    "No error",
    "Escape key pressed",
    "Memory allocation error",
    "Data-object not found",
    "No active window",
    "Invalid coordinates",
    "Invalid format string",
    "No entry-fields defined",
    "String is too long",
    "Invalid box type",
    "Window has no border",
    "No hidden windows",
    "Window is not hidden",
    "No selectable menu items",
    "No menu items defined",
    "No end of menu specified",
    "No menu defined",
    "No start of menu specified",
    "No form defined",
    "No start of form specified",
    "No help defined",
    "Help stack overflow",
    "Help stack underflow",
    "DOS error",
    "No files matched filespec",
    "Invalid tag identifier",
    "Path invalid or not found",
    "Entry-form already defined",
    "Form-stack overflow",
    "Form-stack underflow",
    // clang-format on
};

constexpr std::string_view kUnknown = "Unknown error";

}  // namespace

std::string_view error_message(Error error) {
  const int number = static_cast<int>(error);
  if (number < 0 || number >= static_cast<int>(kMessages.size())) return kUnknown;
  return kMessages[static_cast<std::size_t>(number)];
}

}  // namespace kit
