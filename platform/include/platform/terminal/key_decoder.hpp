#pragma once
// Terminal input bytes to PC key codes and mouse button changes. Pure: the terminal backend
// feeds it what it read and asks for whole events, so every sequence can be tested without a
// terminal.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/keys.hpp"

namespace platform {

// One mouse report of the terminal, rows and columns counted from 0.
struct MouseChange {
  int row = 0;
  int col = 0;
  // The button that went down or up: 1 left, 2 right, 4 middle; 0 with a release means
  // "all buttons up" (the X10 format does not say which one was released).
  int button = 0;
  bool pressed = false;
  // Movement with a button held: only the position changes.
  bool motion = false;
  friend bool operator==(const MouseChange&, const MouseChange&) = default;
};

struct DecodedInput {
  enum class Kind { key, mouse, ignored };
  Kind kind = Kind::ignored;
  keys::Key key = 0;
  MouseChange mouse;
  // Bytes of the buffer this event used.
  std::size_t length = 0;
  friend bool operator==(const DecodedInput&, const DecodedInput&) = default;
};

class KeyDecoder {
 public:
  // Adds a sequence the terminal description names (F-keys of the Linux console and the like);
  // it takes precedence over the built-in xterm and VT sequences.
  void add_sequence(std::string_view bytes, keys::Key key);

  // Decodes the first event in bytes. std::nullopt when bytes is empty or holds only the
  // beginning of a sequence and more may follow; with more_may_follow false such a beginning is
  // settled (a lone ESC is the Esc key, a cut-off sequence is dropped).
  std::optional<DecodedInput> decode(std::string_view bytes, bool more_may_follow) const;

 private:
  std::map<std::string, keys::Key, std::less<>> extra_;
};

}  // namespace platform
