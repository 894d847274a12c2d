#pragma once
// Where the bytes of pictures live. Large blocks (decoded pictures, render targets, the copies
// made to save them) are kept when freed and handed out again for the next block of the same
// size: a fresh block from the system costs a page fault for every page when it is first
// written, which for a window-sized picture costs more than drawing it, and a scene change or a
// kite save makes several such blocks at once. Kept blocks are bounded (setKeptLimit) and
// given back to the system when the game is paused (releaseKept). Thread-safe: pictures are
// decoded, encoded and freed on the worker pools too.
#include <cstddef>
#include <new>

namespace gust::PixelMemory {

// Blocks this large or larger are kept; smaller ones come and go through the heap.
constexpr size_t kSmallestKept = size_t{256} << 10;

void* take(size_t bytes);
void give(void* block, size_t bytes) noexcept;

// The most that kept blocks may hold together (32 MiB unless set; none in a browser, whose
// memory is not faulted in page by page, nor under the address sanitizer); the oldest go first.
void setKeptLimit(size_t bytes);
size_t keptBytes();
// Gives every kept block back to the system.
void releaseKept();

}  // namespace gust::PixelMemory
