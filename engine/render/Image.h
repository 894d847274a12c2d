#pragma once
// An RGBA8 picture with straight (non-premultiplied) alpha: row 0 is the top row and rows are
// packed (stride = width * 4). PNG files are read through libpng and written by
// render/PngWriter.h.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <memory>
#include <vector>

#include "core/Types.h"
#include "render/IntRect.h"
#include "render/PixelMemory.h"

namespace gust {

// The bytes of a picture: left uninitialised where a plain vector would zero them (pictures
// that decoding or drawing overwrites in full), and large blocks recycled (PixelMemory.h).
template <class T>
struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(PixelMemory::take(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { PixelMemory::give(p, n * sizeof(T)); }
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const PixelAllocator<U>&) const noexcept {
        return true;
    }
};

class Image {
public:
    // Larger pictures are refused before any memory is taken for them.
    static constexpr int kMaxSide = 16384;
    static constexpr int64_t kMaxPixels = int64_t{1} << 26;

    Image() = default;
    Image(int width, int height);  // transparent black; absurd sizes give an empty image
    // Copied with memcpy, not byte by byte as the vector's allocator would.
    Image(const Image& other);
    Image& operator=(const Image& other);
    Image(Image&&) noexcept = default;
    Image& operator=(Image&&) noexcept = default;
    // The bytes are left as they come: for pictures the caller overwrites in full.
    static Image uninitialized(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    size_t stride() const { return size_t(width_) * 4; }
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    uint32_t* row(int y) { return reinterpret_cast<uint32_t*>(pixels_.data() + stride() * y); }
    const uint32_t* row(int y) const {
        return reinterpret_cast<const uint32_t*>(pixels_.data() + stride() * y);
    }

    // Out-of-range reads give transparent black; out-of-range writes are ignored.
    Color4B pixel(int x, int y) const;
    void setPixel(int x, int y, Color4B c);
    void fill(Color4B c);
    // The same picture upside down (render targets keep their rows bottom-up).
    Image flippedVertically() const;
    // True when every pixel has alpha 255.
    bool isOpaque() const;
    // A large rectangle (not always the largest) of pixels all with alpha 255, found on blocks
    // of 16 x 16 pixels: what a draw of the picture hides for sure. Empty when there is none.
    IntRect opaqueInterior() const;
    // The smallest rectangle holding every pixel that is not fully transparent.
    IntRect visibleBounds() const;

    static bool sizeIsSane(int64_t width, int64_t height);

    static std::optional<Image> loadPng(const std::string& path, std::string* error = nullptr);
    static std::optional<Image> decodePng(const uint8_t* bytes, size_t size,
                                          std::string* error = nullptr);
    std::vector<uint8_t> encodePng(bool withAlpha = true) const;
    // Written atomically (temporary file, fsync, rename), so a failed save keeps the old file.
    bool savePng(const std::string& path, bool withAlpha = true,
                 std::string* error = nullptr) const;

    bool operator==(const Image& o) const {
        return width_ == o.width_ && height_ == o.height_ && pixels_ == o.pixels_;
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t, PixelAllocator<uint8_t>> pixels_;
};

}  // namespace gust
