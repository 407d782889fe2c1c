// Fuzz target: one input is what a terminal sends, optionally led by up to three extra key
// sequences (a count byte, then a length byte and the bytes of each). Decoding the whole input
// event by event must use between one byte and what is left each time; an event the decoder
// settles while more bytes may follow must stay the same whatever follows.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/terminal/key_decoder.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

using fuzzsupport::check;
using platform::DecodedInput;

constexpr std::size_t kLongestWait = 32;

// Every event of bytes, the last one settled as if nothing more came.
void decode_all(const platform::KeyDecoder& decoder, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::optional<DecodedInput> event = decoder.decode(bytes, false);
    check(event.has_value(), "no event for bytes that cannot grow");
    check(event->length >= 1 && event->length <= bytes.size(), "event length outside the bytes");
    bytes.remove_prefix(event->length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = fuzzsupport::as_text(data, size);
  platform::KeyDecoder decoder;
  if (!input.empty()) {
    int extra = static_cast<unsigned char>(input.front()) % 4;
    input.remove_prefix(1);
    while (extra-- > 0 && input.size() >= 3) {
      const std::size_t length = 1 + static_cast<unsigned char>(input[0]) % 8;
      if (input.size() < 3 + length) break;
      const auto key = static_cast<platform::keys::Key>(static_cast<unsigned char>(input[1]) << 8 |
                                                        static_cast<unsigned char>(input[2]));
      decoder.add_sequence(input.substr(3, length), key);
      input.remove_prefix(3 + length);
    }
  }
  decode_all(decoder, input);

  // The same bytes arriving one by one: an event is taken as soon as the decoder settles it.
  std::size_t start = 0;
  for (std::size_t end = start + 1; end <= input.size(); ++end) {
    const std::optional<DecodedInput> event = decoder.decode(input.substr(start, end - start), true);
    if (!event) continue;
    check(event->length >= 1 && event->length <= end - start, "event length outside the bytes");
    // A sequence cut off at the longest one the decoder waits for is dropped, whatever follows.
    const bool cut_off = event->kind == DecodedInput::Kind::ignored && event->length >= kLongestWait;
    check(cut_off || decoder.decode(input.substr(start), false) == event, "more bytes change an event already settled");
    start += event->length;
    end = start;
  }
  return 0;
}
