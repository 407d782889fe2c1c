#pragma once
// A growing array of 64-bit values in blocks that never move: growing copies nothing. Every
// block after the first takes 2 MB and is asked for on a large page, which the system finds,
// clears and counts once where small pages would fault 512 times, most of the time a large
// array takes to fill. The first is smaller and on small pages, so that a short array holds no
// more memory than it uses.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class BlockArray64 {
 public:
  static constexpr std::size_t kBlockBytes = std::size_t{2} << 20;
  static constexpr std::size_t kBlockValues = kBlockBytes / sizeof(std::uint64_t);
  static constexpr std::size_t kFirstBlockValues = kBlockValues / 8;

  BlockArray64() = default;
  ~BlockArray64();
  BlockArray64(BlockArray64&& other) noexcept { swap(other); }
  BlockArray64& operator=(BlockArray64&& other) noexcept {
    swap(other);
    return *this;
  }
  BlockArray64(const BlockArray64&) = delete;
  BlockArray64& operator=(const BlockArray64&) = delete;

  void push_back(std::uint64_t value) {
    if (next_ == end_) grow();
    *next_++ = value;
  }
  // Room for values written in place, for a loop that keeps where it writes to itself: the next
  // values' places in the last block, at least one. added() then counts the values written.
  std::span<std::uint64_t> room() {
    if (next_ == end_) grow();
    return {next_, end_};
  }
  void added(std::size_t count) { next_ += count; }
  std::size_t size() const {
    if (blocks_.empty()) return 0;
    const auto in_last = static_cast<std::size_t>(next_ - blocks_.back());
    return blocks_.size() == 1 ? in_last : kFirstBlockValues + (blocks_.size() - 2) * kBlockValues + in_last;
  }
  std::uint64_t operator[](std::size_t index) const {
    if (index < kFirstBlockValues) return blocks_[0][index];
    index -= kFirstBlockValues;
    return blocks_[1 + index / kBlockValues][index % kBlockValues];
  }

 private:
  void grow();
  void swap(BlockArray64& other) noexcept;

  std::vector<std::uint64_t*> blocks_;
  std::uint64_t* next_ = nullptr;  // in the last block
  std::uint64_t* end_ = nullptr;   // of the last block
};

}  // namespace platform
