#include "platform/memory/block_array.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <utility>

namespace platform {
namespace {

constexpr std::size_t kSize = BlockArray64::kBlockBytes;
constexpr std::size_t kFirstSize = BlockArray64::kFirstBlockValues * sizeof(std::uint64_t);

std::uint64_t* map_first_block() {
  void* mapped = ::mmap(nullptr, kFirstSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  return static_cast<std::uint64_t*>(mapped);
}

// On a boundary of its own size, which a large page needs: mapped with a block's room to spare,
// whatever lies outside the block given back.
std::uint64_t* map_large_block() {
  void* mapped = ::mmap(nullptr, 2 * kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  auto* const start = static_cast<char*>(mapped);
  auto* const block = start + (kSize - reinterpret_cast<std::uintptr_t>(start) % kSize) % kSize;
  if (block > start) ::munmap(start, static_cast<std::size_t>(block - start));
  if (block + kSize < start + 2 * kSize) ::munmap(block + kSize, static_cast<std::size_t>(start + kSize - block));
  // Only advice: without large pages the block works the same, on small ones.
  [[maybe_unused]] const int advised = ::madvise(block, kSize, MADV_HUGEPAGE);
  return reinterpret_cast<std::uint64_t*>(block);
}

}  // namespace

BlockArray64::~BlockArray64() {
  for (std::size_t i = 0; i < blocks_.size(); ++i) ::munmap(blocks_[i], i == 0 ? kFirstSize : kSize);
}

void BlockArray64::grow() {
  blocks_.reserve(blocks_.size() + 1);
  const bool first = blocks_.empty();
  std::uint64_t* const block = first ? map_first_block() : map_large_block();
  blocks_.push_back(block);
  next_ = block;
  end_ = block + (first ? kFirstBlockValues : kBlockValues);
}

void BlockArray64::swap(BlockArray64& other) noexcept {
  std::swap(blocks_, other.blocks_);
  std::swap(next_, other.next_);
  std::swap(end_, other.end_);
}

}  // namespace platform
