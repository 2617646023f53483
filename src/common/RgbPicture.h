#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glidara {

// A picture as plain bytes: three per pixel (red, green, blue), rows from the top, no padding.
// Screen grabs and picture files reach the core in this form, free of any window library.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    RgbPicture() = default;
    // A picture of the given size, every pixel black. The caller keeps the size sensible.
    RgbPicture(int w, int h)
        : width(w),
          height(h),
          bytes(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3) {}

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* pixel(int x, int y) { return bytes.data() + offset(x, y); }
    const std::uint8_t* pixel(int x, int y) const { return bytes.data() + offset(x, y); }

  private:
    std::size_t offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)) *
               3;
    }
};

}  // namespace glidara
