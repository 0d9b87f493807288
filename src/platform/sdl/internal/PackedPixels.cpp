/*
 * Run-length packs 32-bit pixels into words and answers questions about the packed form without
 * unpacking it. PackPixels writes the words; the functions that take words walk them through
 * ForEachRun, which checks their form as it goes and hands on each run or literal pixel. The two
 * checksums must mix the same values in the same order, so a change to one has to be made in the
 * other.
 */
#include "platform/sdl/internal/PackedPixels.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// The low 31 bits hold the count: 0x80000005 followed by 7 means five pixels of value 7.
constexpr uint32_t kRun = 0x80000000u;
constexpr uint64_t kSeed = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kPrime = 0x100000001B3ull;

// Multiplying carries changes only towards higher bits, so the shifted sum is added to bring high
// bits back down.
uint64_t Mix(uint64_t sum, uint64_t word) {
    return (sum ^ word) * kPrime + (sum >> 29);
}

// Calls `each(pixel, n)` for every run of the words in order (a literal pixel is a run of 1); false when
// they are not well formed.
template <typename Each> bool ForEachRun(const std::vector<uint32_t>& words, Each each) {
    for (size_t w = 0; w < words.size();) {
        const uint32_t control = words[w++];
        const size_t n = control & ~kRun;
        // PackPixels never writes a zero count. Runs before a bad word have already reached `each`
        // when false is returned.
        if (n == 0) {
            return false;
        }
        if ((control & kRun) != 0) {
            if (w >= words.size()) {
                return false;
            }
            each(words[w++], n);
        } else {
            if (n > words.size() - w) {
                return false;
            }
            for (size_t i = 0; i < n; ++i) {
                each(words[w + i], size_t{1});
            }
            w += n;
        }
    }
    return true;
}

} // namespace

std::vector<uint32_t> PackPixels(const uint32_t* pixels, size_t count) {
    std::vector<uint32_t> words;
    size_t literal = 0; // where the pending literal pixels start
    const auto flush = [&](size_t end) {
        if (end > literal) {
            words.push_back(static_cast<uint32_t>(end - literal));
            words.insert(words.end(), pixels + literal, pixels + end);
        }
    };
    for (size_t i = 0; i < count;) {
        size_t run = 1;
        // The cap keeps the count within 31 bits, clear of the flag bit.
        while (i + run < count && pixels[i + run] == pixels[i] && run < kRun - 1) {
            ++run;
        }
        // A run costs two words, so a pair saves nothing and could split a literal: A B B C takes
        // 5 words as one literal, but 6 with B B as a run.
        if (run >= 3) {
            flush(i);
            words.push_back(kRun | static_cast<uint32_t>(run));
            words.push_back(pixels[i]);
            i += run;
            literal = i;
        } else {
            i += run;
        }
    }
    flush(count);
    words.shrink_to_fit();
    return words;
}

size_t PackedPixelCount(const std::vector<uint32_t>& words) {
    size_t count = 0;
    return ForEachRun(words, [&](uint32_t, size_t n) { count += n; }) ? count : 0;
}

bool UnpackPixels(const std::vector<uint32_t>& words, uint32_t* pixels, int width, int height, int pitch) {
    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height);
    // This check comes before any write, because the loop below has no bound on rows of its own.
    if (width <= 0 || height <= 0 || PackedPixelCount(words) != total) {
        return false;
    }
    uint32_t* row = pixels;
    int x = 0;
    ForEachRun(words, [&](uint32_t pixel, size_t n) {
        // A run may cross row ends: with width 4, 6 pixels from x = 3 are written as 1, 4 and 1.
        while (n > 0) {
            const size_t part = std::min(n, static_cast<size_t>(width - x));
            std::fill_n(row + x, part, pixel);
            n -= part;
            x += static_cast<int>(part);
            if (x == width) {
                x = 0;
                // `pitch` counts bytes, and padding after a row is left untouched.
                row = reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(row) + pitch);
            }
        }
    });
    return true;
}

uint64_t PixelChecksum(const unsigned char* bytes, size_t size) {
    uint64_t sum = kSeed;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        sum = Mix(sum, word);
    }
    for (; i < size; ++i) {
        sum = (sum ^ bytes[i]) * kPrime;
    }
    return sum;
}

uint64_t PackedChecksum(const std::vector<uint32_t>& words) {
    // Pixels two at a time, as PixelChecksum reads their bytes eight at a time.
    uint64_t sum = kSeed;
    // An odd pixel waits here for the next run: A A A then B B mixes AA and AB, and leaves B for
    // the byte-wise tail.
    bool half = false;
    uint32_t first = 0;
    const auto pair = [&](uint32_t a, uint32_t b) {
        unsigned char bytes[8];
        std::memcpy(bytes, &a, 4);
        std::memcpy(bytes + 4, &b, 4);
        uint64_t word = 0;
        std::memcpy(&word, bytes, 8);
        sum = Mix(sum, word);
    };
    ForEachRun(words, [&](uint32_t pixel, size_t n) {
        if (half) {
            pair(first, pixel);
            half = false;
            // Cannot wrap, since ForEachRun passes on no zero count.
            --n;
        }
        for (; n >= 2; n -= 2) {
            pair(pixel, pixel);
        }
        if (n == 1) {
            first = pixel;
            half = true;
        }
    });
    if (half) {
        unsigned char bytes[4];
        std::memcpy(bytes, &first, 4);
        for (unsigned char b : bytes) {
            sum = (sum ^ b) * kPrime;
        }
    }
    return sum;
}

PackedScan ScanPacked(const std::vector<uint32_t>& words, uint32_t alphaMask) {
    PackedScan scan{true, true, 0};
    bool any = false;
    ForEachRun(words, [&](uint32_t pixel, size_t) {
        scan.opaque = scan.opaque && (pixel & alphaMask) == alphaMask;
        // Compared before `scan.pixel` is set, so the first pixel has to be let through by `any`.
        scan.solid = scan.solid && (!any || pixel == scan.pixel);
        scan.pixel = any ? scan.pixel : pixel;
        any = true;
    });
    // Without a pixel the initial true flags would stand, so the all-false default is returned.
    if (!any) {
        return {};
    }
    return scan;
}

} // namespace platform
