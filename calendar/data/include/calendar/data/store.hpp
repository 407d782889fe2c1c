#pragma once
// Writing the data files. Every change rewrites the whole file: the new content goes through the
// temporary file $TEMP.KMX in the current directory, is then copied beside the data file
// (KALMERIX.TER.$$$), flushed to disk and renamed over it, so the data file holds either its old
// or its new content, never a mix, whatever fails on the way; on a failure the caller gets a
// status to report and the data file is exactly as it was.
//
// Each read-modify-write holds an exclusive lock on the data file from before it is read until
// it has been replaced, and one on $TEMP.KMX while that is in use, since every calendar started
// in the same directory writes that one name. A lock that another program keeps for longer than
// the patience makes the change fail without writing anything. A data file that is a symlink is
// rewritten where the link points, so the link stays.
//
// $TEMP.KMX holds a whole copy of the data, so it is used only when it is a regular file of this
// user with no other name (never through a symlink, never a FIFO or device) and is given no more
// permissions than 0600 and the data file's own allow. Once made, it is registered so that a
// signal ending the program removes it.
//
// Lines are handled as the readers see them (platform::DosTextReader): pieces of at most 78
// characters, CR dropped, the file ending at a Ctrl-Z. What follows a Ctrl-Z is gone after the
// first rewrite, and every line end is written as CR LF.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/file_guard.hpp"
#include "platform/files/file_lock.hpp"

namespace platform {
class DosTextReader;
class DosTextWriter;
}  // namespace platform

namespace calendar {

inline constexpr const char* kTempFileName = "$TEMP.KMX";

enum class StoreStatus {
  ok,
  unreadable,      // the data file cannot be opened or read; nothing was written
  temp_failed,     // $TEMP.KMX cannot be created or written (read-only directory, disk full, a
                   // symlink or another kind of file in its place); the data file is unchanged
  replace_failed,  // the new content cannot be put in the data file's place; unchanged too
  locked,          // another program kept the data file locked for the whole patience; unchanged
  temp_locked,     // the same for $TEMP.KMX
};

// Where a rewrite keeps its temporary file, and how long it waits for a lock.
struct RewritePlace {
  RewritePlace(std::filesystem::path temp = kTempFileName, std::chrono::milliseconds patience = platform::kLockPatience)
      : temp_file(std::move(temp)), lock_patience(patience) {}
  std::filesystem::path temp_file;
  std::chrono::milliseconds lock_patience;
};

// Inserts record (no line end) at its sorted place in data_file: before the first line that
// is greater when compared with its newline against the record without one, byte by byte as
// unsigned values. A newline, CR or Ctrl-Z inside record, which would break the file's lines,
// is stored as a blank. A line end missing before the new line (after a last line without one,
// or in the middle of an overlong line) is written first, so the new line stands on its own.
StoreStatus sorted_insert(const std::filesystem::path& data_file, std::string_view record);

// Rewrites data_file keeping the pieces (as read, with their '\n' if any) for which keep() is true.
// A kept piece that lost the rest of its line to the filter gets a line end of its own.
StoreStatus rewrite_filtered(const std::filesystem::path& data_file,
                             const std::function<bool(std::string_view piece)>& keep);

// The same two with the temporary file at another place than $TEMP.KMX in the current directory,
// or another patience.
StoreStatus sorted_insert(const std::filesystem::path& data_file, std::string_view record, const RewritePlace& place);
StoreStatus rewrite_filtered(const std::filesystem::path& data_file,
                             const std::function<bool(std::string_view piece)>& keep, const RewritePlace& place);

// Rewrites data_file with what transform writes from the reader of its pieces, once: a filter
// of its own (filter_pieces) then runs without a call through a function object a piece.
using PieceRewrite = std::function<void(platform::DosTextReader& reader, platform::DosTextWriter& writer)>;
StoreStatus rewrite_pieces(const std::filesystem::path& data_file, const PieceRewrite& transform,
                           const RewritePlace& place);

// A line of a data file as the readers meet it, known by its content (all its pieces, with its
// '\n' if it has one) and by its place among equal lines: how many equal lines stand before it.
struct FileLine {
  std::string content;
  std::size_t equal_before = 0;
};

struct Removal {
  StoreStatus status = StoreStatus::ok;
  std::size_t removed = 0;  // lines found again and left out; 0 unless the status is ok
};

// Rewrites data_file without the given lines. A line is found again by its content and place
// among equal lines, so lines added or removed by someone else since it was read do not move
// the removal onto another line; a line no longer there is simply not removed, and not counted.
Removal remove_lines(const std::filesystem::path& data_file, std::span<const FileLine> lines,
                     const RewritePlace& place = RewritePlace());

struct Merge {
  StoreStatus status = StoreStatus::ok;
  std::size_t added = 0;    // records written; 0 unless the status is ok
  std::size_t present = 0;  // records left out because the file already held them
};

// Inserts many records at their sorted places in one rewrite, each as sorted_insert would. A
// record the file already holds as a whole line is not added again: the k-th equal record is
// left out while the file holds more than k equal lines, so that equal records that are meant
// to stand twice are written twice into a file that holds them once.
Merge merge_records(const std::filesystem::path& data_file, std::span<const std::string> records,
                    const RewritePlace& place = RewritePlace());

// Whether a rewrite could make its temporary file now: ok, or temp_failed when the place holds
// something else or cannot take a new file. A missing temporary file is created empty (and
// removed by an ending signal or the program's cleanup); an existing one is left as it is.
StoreStatus check_temp_file(const RewritePlace& place = RewritePlace());

// File copy: true on success (text copy: CR dropped, LF written as CR LF, Ctrl-Z ends).
// A source that cannot be opened gives false and creates no destination.
bool copy_file(const std::filesystem::path& source, const std::filesystem::path& destination);

// The permissions of a new file made from the data files (a backup, a print file): the user may
// read and write it, nobody else may do more than each of the data files that exist allows
// them, and the umask applies. The data files are the only ones with these contents.
mode_t mode_within(std::initializer_list<std::filesystem::path> data_files);

// File copy into a new file beside destination that replaces it only when the whole copy is
// written and on disk: a copy that fails on the way leaves the old destination as it was. The
// copy gets the old destination's permissions, or those of mode_within(source) when it is new.
// A destination that reaches a guarded file is refused (false) and nothing is written.
bool copy_file_replacing(const std::filesystem::path& source, const std::filesystem::path& destination,
                         const platform::FileGuard& guarded);

// Makes data_file an empty file (0 bytes), creating it when missing. The file is emptied under
// its lock, so a change another calendar is writing is not lost half-way, and never when it is
// not a regular file or reaches a guarded file (another of the program's files). False when it
// cannot be opened for writing, emptied or closed, is refused, or stays locked for the whole
// patience.
bool make_empty_file(const std::filesystem::path& data_file, const platform::FileGuard& guarded,
                     std::chrono::milliseconds patience = platform::kLockPatience);

enum class EnsureResult { ok, create_failed, close_failed };

// Creates a missing data file holding one line end; an existing file is left untouched, also
// one that exists but cannot be read (create_failed then, as it cannot be created either).
EnsureResult ensure_data_file(const std::filesystem::path& data_file);

}  // namespace calendar
