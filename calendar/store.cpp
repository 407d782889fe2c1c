#include "calendar/store.hpp"

namespace calendar {

StoreStatus sorted_insert(const std::filesystem::path&, std::string_view) {
  return StoreStatus::unreadable;
}

StoreStatus rewrite_filtered(const std::filesystem::path&,
                             const std::function<bool(std::string_view)>&) {
  return StoreStatus::unreadable;
}

bool copy_file(const std::filesystem::path&, const std::filesystem::path&) { return false; }

EnsureResult ensure_data_file(const std::filesystem::path&) { return EnsureResult::ok; }

}  // namespace calendar
