#pragma once
// Writing the data files. Every change rewrites the whole file: the new content goes through the
// temporary file $TEMP.KMX in the current directory, is then copied beside the data file, flushed
// to disk and renamed over it, so a data file holds either its old or its new content, never a
// mix, whatever fails on the way. Each read-modify-write holds an exclusive lock on the data file
// and one on $TEMP.KMX, since every calendar started in the same directory writes that one name.

#include <filesystem>
#include <functional>
#include <string_view>

namespace calendar {

inline constexpr const char* kTempFileName = "$TEMP.KMX";

enum class StoreStatus { ok, unreadable, temp_failed, replace_failed };

// Inserts record (no line end) at its sorted place in data_file.
StoreStatus sorted_insert(const std::filesystem::path& data_file, std::string_view record);

// Rewrites data_file keeping the pieces (as read, with their '\n' if any) for which keep() is true.
StoreStatus rewrite_filtered(const std::filesystem::path& data_file,
                             const std::function<bool(std::string_view piece)>& keep);

// File copy: true on success (text copy: CR dropped, LF written as CR LF, Ctrl-Z ends).
bool copy_file(const std::filesystem::path& source, const std::filesystem::path& destination);

enum class EnsureResult { ok, create_failed, close_failed };

// Creates a missing data file holding one line end; an existing file is left untouched.
EnsureResult ensure_data_file(const std::filesystem::path& data_file);

}  // namespace calendar
