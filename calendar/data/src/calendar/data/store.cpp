#include "calendar/data/store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "calendar/data/piece_filter.hpp"
#include "calendar/data/records.hpp"
#include "calendar/data/written_insert.hpp"
#include "platform/files/dos_file.hpp"
#include "platform/files/dos_text.hpp"
#include "platform/files/file_lock.hpp"
#include "platform/files/file_replace.hpp"
#include "platform/files/regular_file.hpp"
#include "platform/processes/ending_signals.hpp"

namespace calendar {
namespace {

using platform::DosTextReader;
using platform::DosTextWriter;
using platform::UniqueFd;

using Transform = std::function<void(DosTextReader&, DosTextWriter&)>;
// A transform that reads the locked data file as often as it needs, each time from its start;
// false when a read failed.
using Rereading = std::function<bool(int data_fd, DosTextWriter&)>;

// The file copy reads in long pieces: it cares for CR, LF and Ctrl-Z only.
constexpr std::size_t kCopyPiece = 64 * 1024;

// A directory opens for reading here, but was never a file the program could read.
bool is_directory(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

bool ends_line(std::string_view piece) { return !piece.empty() && piece.back() == '\n'; }

std::string clean_record(std::string_view record) {
  std::string clean(record);
  for (char& c : clean) {
    if (c == '\n' || c == '\r' || c == '\x1A') c = ' ';
  }
  return clean;
}

// The insert piece by piece, from a line start on; placed when the record is written already.
void insert_into(DosTextReader& reader, DosTextWriter& writer, std::string_view record, bool placed = false) {
  std::string_view piece;
  bool line_open = false;  // the last piece written has no line end yet
  const auto place = [&] {
    if (line_open) writer.write("\n");
    writer.write(record);
    writer.write("\n");
    placed = true;
  };
  while (reader.next(piece)) {
    if (!placed && goes_after(record, piece)) place();
    writer.write(piece);
    line_open = !ends_line(piece);
  }
  if (!placed) place();
}

// Copies the reader's lines, pieces joined, leaving out the k-th of equal lines for each chosen
// (content, k); returns how many it left out. Only lines equal to a chosen one are counted.
std::size_t remove_into(DosTextReader& reader, DosTextWriter& writer, std::span<const FileLine> lines) {
  std::unordered_map<std::string_view, std::vector<std::size_t>> chosen;
  for (const FileLine& line : lines) chosen[line.content].push_back(line.equal_before);
  std::unordered_map<std::string_view, std::size_t> seen;
  std::string line;
  std::size_t removed = 0;
  const auto finish_line = [&] {
    const auto it = chosen.find(line);
    if (it != chosen.end()) {
      const std::size_t place = seen[it->first]++;
      const auto& places = it->second;
      if (std::find(places.begin(), places.end(), place) != places.end()) {
        ++removed;
        line.clear();
        return;
      }
    }
    writer.write(line);
    line.clear();
  };
  std::string_view piece;
  while (reader.next(piece)) {
    line.append(piece);
    if (ends_line(piece)) finish_line();
  }
  if (!line.empty()) finish_line();
  return removed;
}

// Where the data file really is: a symlink is followed, so that the link itself is kept.
std::filesystem::path real_place(const std::filesystem::path& data_file) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(data_file, ec)) return data_file;
  auto target = std::filesystem::canonical(data_file, ec);
  return ec ? data_file : target;
}

// The temporary file gets no permission that 0600 or the data file would not give.
mode_t temp_mode_for(int data_fd) {
  struct stat data {};
  if (::fstat(data_fd, &data) != 0) return 0600;
  return data.st_mode & 0600;
}

// A temporary file the program may fill: a regular file of this user with no other name.
bool is_own_plain_file(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

struct OpenedTemp {
  UniqueFd fd;
  StoreStatus status = StoreStatus::ok;
};

// Opens the temporary file without following a symlink in its place and without waiting on a
// FIFO, refuses anything but a plain file of its own, locks it, narrows its permissions and
// empties it. It is emptied in place, never removed and made anew: another calendar may be
// waiting for its lock, and a file removed under it would send the two to different files.
OpenedTemp open_temp(const RewritePlace& place, mode_t mode) {
  const auto& name = place.temp_file;
  UniqueFd fd(::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode));
  if (!fd.valid() || !is_own_plain_file(fd.get())) return {UniqueFd(), StoreStatus::temp_failed};
  platform::remove_at_ending_signal(name, fd.get());
  if (platform::lock_exclusive(fd.get(), place.lock_patience) == platform::LockWait::busy)
    return {UniqueFd(), StoreStatus::temp_locked};
  if (::fchmod(fd.get(), mode) != 0 || ::ftruncate(fd.get(), 0) != 0) return {UniqueFd(), StoreStatus::temp_failed};
  return {std::move(fd)};
}

// A data file that cannot be written is not worth a copy in $TEMP.KMX.
bool may_replace(const std::filesystem::path& target) {
  return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
}

StoreStatus rewrite_rereading(const std::filesystem::path& data_file, const RewritePlace& place,
                              const Rereading& transform) {
  const platform::FileSizeSignalGuard size_signal;
  const std::filesystem::path target = real_place(data_file);
  const platform::LockedFile data = platform::open_locked_for_reading(target, place.lock_patience);
  if (data.busy) return StoreStatus::locked;
  if (!data.fd.valid()) return StoreStatus::unreadable;
  if (!may_replace(target)) return StoreStatus::replace_failed;
  OpenedTemp temp = open_temp(place, temp_mode_for(data.fd.get()));
  if (!temp.fd.valid()) return temp.status;
  DosTextWriter writer(temp.fd.get());
  if (!transform(data.fd.get(), writer)) return StoreStatus::unreadable;
  if (!writer.flush()) return StoreStatus::temp_failed;
  if (!platform::replace_file_contents(target, temp.fd.get())) return StoreStatus::replace_failed;
  return StoreStatus::ok;
}

StoreStatus rewrite(const std::filesystem::path& data_file, const RewritePlace& place, const Transform& transform) {
  return rewrite_rereading(data_file, place, [&](int data_fd, DosTextWriter& writer) {
    DosTextReader reader(data_fd);
    transform(reader, writer);
    return !reader.failed();
  });
}

// How many whole lines of the file (pieces joined, without line end) equal each wanted line.
bool count_present(int data_fd, std::unordered_map<std::string_view, std::size_t>& present) {
  DosTextReader reader(data_fd);
  std::string line;
  std::string_view piece;
  const auto finish_line = [&] {
    const auto it = present.find(line);
    if (it != present.end()) ++it->second;
    line.clear();
  };
  while (reader.next(piece)) {
    line.append(without_newline(piece));
    if (ends_line(piece)) finish_line();
  }
  if (!line.empty()) finish_line();
  return !reader.failed();
}

// The records to write, in order, once those the file holds are taken out.
std::vector<std::string_view> records_missing(std::span<const std::string> sorted,
                                              std::unordered_map<std::string_view, std::size_t>& present) {
  std::vector<std::string_view> missing;
  for (const std::string& record : sorted) {
    auto& held = present[record];
    if (held > 0) {
      --held;
    } else {
      missing.push_back(record);
    }
  }
  return missing;
}

// The sorted insert of many sorted records in one pass: each goes before the first piece that
// is greater than it, the records among themselves in their own order.
void insert_all_into(DosTextReader& reader, DosTextWriter& writer, std::span<const std::string_view> records) {
  std::size_t next = 0;
  bool line_open = false;
  const auto place_before = [&](std::string_view piece) {
    while (next < records.size() && goes_after(records[next], piece)) {
      if (line_open) writer.write("\n");
      writer.write(records[next++]);
      writer.write("\n");
      line_open = false;
    }
  };
  std::string_view piece;
  while (reader.next(piece)) {
    place_before(piece);
    writer.write(piece);
    line_open = !ends_line(piece);
  }
  for (; next < records.size(); ++next) {
    if (line_open) writer.write("\n");
    writer.write(records[next]);
    writer.write("\n");
    line_open = false;
  }
}

// The sorted insert that passes the bytes before and after the record on as they stand, as far
// as they are written text, and reads the rest piece by piece.
bool insert_passing_on(int data_fd, DosTextWriter& writer, std::string_view record) {
  const WrittenInsert written = insert_into_written(data_fd, writer, record);
  if (written.failed) return false;
  if (written.at_end) return true;
  if (::lseek(data_fd, written.written, SEEK_SET) != written.written) return false;
  DosTextReader reader(data_fd);
  insert_into(reader, writer, record, written.placed);
  return !reader.failed();
}

}  // namespace

StoreStatus sorted_insert(const std::filesystem::path& data_file, std::string_view record, const RewritePlace& place) {
  const std::string clean = clean_record(record);
  return rewrite_rereading(
      data_file, place, [&](int data_fd, DosTextWriter& writer) { return insert_passing_on(data_fd, writer, clean); });
}

StoreStatus sorted_insert(const std::filesystem::path& data_file, std::string_view record) {
  return sorted_insert(data_file, record, RewritePlace());
}

StoreStatus rewrite_pieces(const std::filesystem::path& data_file, const PieceRewrite& transform,
                           const RewritePlace& place) {
  return rewrite(data_file, place, transform);
}

StoreStatus rewrite_filtered(const std::filesystem::path& data_file,
                             const std::function<bool(std::string_view piece)>& keep, const RewritePlace& place) {
  return rewrite(data_file, place,
                 [&](DosTextReader& reader, DosTextWriter& writer) { filter_pieces(reader, writer, keep); });
}

StoreStatus rewrite_filtered(const std::filesystem::path& data_file,
                             const std::function<bool(std::string_view piece)>& keep) {
  return rewrite_filtered(data_file, keep, RewritePlace());
}

Merge merge_records(const std::filesystem::path& data_file, std::span<const std::string> records,
                    const RewritePlace& place) {
  std::vector<std::string> sorted;
  sorted.reserve(records.size());
  for (const std::string& record : records) sorted.push_back(clean_record(record));
  std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });
  Merge merge;
  merge.status = rewrite_rereading(data_file, place, [&](int data_fd, DosTextWriter& writer) {
    std::unordered_map<std::string_view, std::size_t> present;
    for (const std::string& record : sorted) present.emplace(record, 0);
    if (!count_present(data_fd, present) || ::lseek(data_fd, 0, SEEK_SET) != 0) return false;
    const std::vector<std::string_view> missing = records_missing(sorted, present);
    DosTextReader reader(data_fd);
    insert_all_into(reader, writer, missing);
    merge.added = missing.size();
    merge.present = sorted.size() - missing.size();
    return !reader.failed();
  });
  if (merge.status != StoreStatus::ok) merge = Merge{merge.status};
  return merge;
}

Removal remove_lines(const std::filesystem::path& data_file, std::span<const FileLine> lines,
                     const RewritePlace& place) {
  Removal removal;
  removal.status = rewrite(data_file, place, [&](DosTextReader& reader, DosTextWriter& writer) {
    removal.removed = remove_into(reader, writer, lines);
  });
  if (removal.status != StoreStatus::ok) removal.removed = 0;
  return removal;
}

StoreStatus check_temp_file(const RewritePlace& place) {
  const auto& name = place.temp_file;
  constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  UniqueFd fd(::open(name.c_str(), kFlags | O_CREAT | O_EXCL, 0600));
  const bool created = fd.valid();
  // One that exists may be in use by another calendar right now: it is only looked at.
  if (!created && errno == EEXIST) fd = UniqueFd(::open(name.c_str(), kFlags));
  if (!fd.valid() || !is_own_plain_file(fd.get())) return StoreStatus::temp_failed;
  if (created) platform::remove_at_ending_signal(name, fd.get());
  return StoreStatus::ok;
}

bool copy_file(const std::filesystem::path& source, const std::filesystem::path& destination) {
  const platform::FileSizeSignalGuard size_signal;
  UniqueFd in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!in.valid() || is_directory(in.get())) return false;
  UniqueFd out(::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!out.valid()) return false;
  DosTextReader reader(in.get(), kCopyPiece);
  DosTextWriter writer(out.get());
  std::string_view piece;
  while (reader.next(piece)) writer.write(piece);
  const bool copied = !reader.failed() && writer.flush();
  if (!in.close()) return false;
  return out.close() && copied;
}

namespace {

// The permissions of a file the program creates with 0666.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// An existing backup keeps its permissions; a new one gets no more than the data file's.
mode_t mode_for_copy(const std::filesystem::path& source, const std::filesystem::path& destination) {
  struct stat st {};
  if (::stat(destination.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  return mode_within({source});
}

bool copy_text(int from, int to) {
  DosTextReader reader(from, kCopyPiece);
  DosTextWriter writer(to);
  std::string_view piece;
  while (reader.next(piece)) writer.write(piece);
  return !reader.failed() && writer.flush();
}

bool same_file(int fd, const std::filesystem::path& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// A rewrite by another calendar may put a new file under the name while this one waits for
// the old file's lock; a few turns find the file that stays.
constexpr int kEmptyingTurns = 10;

}  // namespace

mode_t mode_within(std::initializer_list<std::filesystem::path> data_files) {
  mode_t others = 0066;
  for (const auto& file : data_files) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) others &= st.st_mode;
  }
  return (0600 | others) & new_file_mode();
}

bool copy_file_replacing(const std::filesystem::path& source, const std::filesystem::path& destination,
                         const platform::FileGuard& guarded) {
  const platform::FileSizeSignalGuard size_signal;
  UniqueFd in = platform::open_regular_for_reading(source);
  if (!in.valid() || guarded.reaches(destination)) return false;
  const std::filesystem::path target = real_place(destination);
  std::string side = target.string() + ".XXXXXX";
  UniqueFd out(::mkostemp(side.data(), O_CLOEXEC));
  if (!out.valid()) return false;
  const bool copied = copy_text(in.get(), out.get()) && ::fchmod(out.get(), mode_for_copy(source, target)) == 0 &&
                      ::fsync(out.get()) == 0;
  if (!out.close() || !copied || ::rename(side.c_str(), target.c_str()) != 0) {
    ::unlink(side.c_str());
    return false;
  }
  return in.close();
}

bool make_empty_file(const std::filesystem::path& data_file, const platform::FileGuard& guarded,
                     std::chrono::milliseconds patience) {
  // Asked before the open, which would create a guarded file that is missing, and of the file
  // opened, which a link planted meanwhile may have made another.
  if (guarded.reaches(data_file)) return false;
  const std::filesystem::path target = real_place(data_file);
  for (int turn = 0; turn < kEmptyingTurns; ++turn) {
    UniqueFd fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (!fd.valid()) return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || guarded.holds(fd.get())) return false;
    if (platform::lock_exclusive(fd.get(), patience) == platform::LockWait::busy) return false;
    if (!same_file(fd.get(), target)) continue;
    if (::ftruncate(fd.get(), 0) != 0) return false;
    return fd.close();
  }
  return false;
}

EnsureResult ensure_data_file(const std::filesystem::path& data_file) {
  // A directory or a FIFO in the file's place fails to open here and then to be created.
  UniqueFd existing = platform::open_regular_for_reading(data_file);
  if (existing.valid()) return existing.close() ? EnsureResult::ok : EnsureResult::close_failed;
  // O_EXCL: a file that exists but cannot be read is never truncated.
  UniqueFd created(::open(data_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!created.valid()) return EnsureResult::create_failed;
  const platform::FileSizeSignalGuard size_signal;
  if (!platform::write_all(created.get(), "\r\n", 2)) {
    created.reset();
    ::unlink(data_file.c_str());
    return EnsureResult::create_failed;
  }
  return created.close() ? EnsureResult::ok : EnsureResult::close_failed;
}

}  // namespace calendar
