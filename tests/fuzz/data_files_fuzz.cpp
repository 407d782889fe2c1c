// Fuzz target: one input is a data file and a record. The file goes through the piece reader,
// the sorted insert and the filtered rewrite, and as appointment, birthday and configuration
// file through the /L listing. Readers must leave the files as they were; the insert must keep
// every piece of the file and add the record as a line of its own.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "calendar/listing.hpp"
#include "calendar/records.hpp"
#include "calendar/store.hpp"
#include "calendar/text_out.hpp"
#include "platform/dos_file.hpp"
#include "platform/dos_text.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path& work_dir() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "kmx-fuzz-XXXXXX").string();
    return fs::path(::mkdtemp(pattern.data()));
  }();
  return dir;
}

void put(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string get(const fs::path& path) {
  std::ostringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
}

std::string pieces_joined(const fs::path& path) {
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY));
  platform::DosTextReader reader(fd.get());
  std::string all;
  std::string piece;
  while (reader.next(piece)) {
    if (piece.empty() || piece.size() > platform::DosTextReader::kMaxPiece) std::abort();
    all += piece;
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.rfind('\0');
  const std::string file = split == std::string::npos ? input : input.substr(0, split);
  const std::string record = split == std::string::npos ? "9503150930Zahnarzt" : input.substr(split + 1);
  const fs::path ter = work_dir() / "KALMERIX.TER";
  const fs::path temp = work_dir() / calendar::kTempFileName;

  put(ter, file);
  const std::string before = pieces_joined(ter);
  calendar::StringTextOut out;
  calendar::batch_listing({ter, ter, ter}, calendar::Date{15, 3, 1995}, 6, 4, out);
  calendar::load_birthdays(ter);
  if (get(ter) != file) std::abort();

  if (calendar::sorted_insert(ter, record, temp) != calendar::StoreStatus::ok) std::abort();
  const std::string after = pieces_joined(ter);
  if (after.size() < before.size() + 1) std::abort();

  put(ter, file);
  if (calendar::rewrite_filtered(ter, calendar::is_appointment_line, temp) != calendar::StoreStatus::ok) std::abort();
  return 0;
}
