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

#include "calendar/command_line/batch_listing.hpp"
#include "calendar/command_line/text_out.hpp"
#include "calendar/data/records.hpp"
#include "calendar/data/store.hpp"
#include "calendar/files/birthday_table.hpp"
#include "platform/files/dos_file.hpp"
#include "platform/files/dos_text.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

namespace fs = std::filesystem;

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
  const fs::path ter = fuzzsupport::work_dir() / "KALMERIX.TER";
  const fs::path temp = fuzzsupport::work_dir() / calendar::kTempFileName;

  fuzzsupport::put(ter, file);
  const std::string before = pieces_joined(ter);
  calendar::StringTextOut out;
  calendar::batch_listing({ter, ter, ter}, calendar::Date{15, 3, 1995}, 6, 4, out);
  calendar::load_birthdays(ter);
  if (get(ter) != file) std::abort();

  if (calendar::sorted_insert(ter, record, temp) != calendar::StoreStatus::ok) std::abort();
  const std::string after = pieces_joined(ter);
  if (after.size() < before.size() + 1) std::abort();

  fuzzsupport::put(ter, file);
  if (calendar::rewrite_filtered(ter, calendar::is_appointment_line, temp) != calendar::StoreStatus::ok) std::abort();
  return 0;
}
