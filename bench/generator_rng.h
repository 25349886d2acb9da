// The game-log generator's random numbers: xoshiro256** seeded through
// splitmix64, with our own bounded draws, so that one seed gives the same
// bytes on every compiler and standard library. Not for anything secret.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace quillbox::bench {

class GeneratorRng {
 public:
  // A stream fixed by `seed`; every seed, 0 included, gives a usable state.
  explicit GeneratorRng(std::uint64_t seed) {
    std::uint64_t mix = seed;
    for (auto& word : state_) word = SplitMix64(mix);
  }

  // The next 64 random bits.
  std::uint64_t next() {
    const std::uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
    const std::uint64_t shifted = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= shifted;
    state_[3] = RotateLeft(state_[3], 45);
    return result;
  }

  // A whole number from 0 to n - 1, every one equally likely; 0 when n is 0.
  // Multiply-and-shift with rejection of the uneven low part.
  std::uint32_t below(std::uint32_t n) {
    if (n == 0) return 0;
    const std::uint32_t threshold = static_cast<std::uint32_t>(-n) % n;
    for (;;) {
      const std::uint64_t product = (next() >> 32) * n;
      if (static_cast<std::uint32_t>(product) >= threshold) {
        return static_cast<std::uint32_t>(product >> 32);
      }
    }
  }

  // A whole number from `low` to `high`, both included (low <= high).
  int between(int low, int high) {
    return low + static_cast<int>(below(static_cast<std::uint32_t>(high - low + 1)));
  }

  // True `per_mille` times in a thousand.
  bool chance(std::uint32_t per_mille) { return below(1000) < per_mille; }

  // An index into `weights` (all >= 0, not all 0), index i with the chance
  // weights[i] / sum.
  int pick(std::initializer_list<std::uint32_t> weights) {
    std::uint32_t total = 0;
    for (std::uint32_t w : weights) total += w;
    std::uint32_t draw = below(total);
    int index = 0;
    for (std::uint32_t w : weights) {
      if (draw < w) return index;
      draw -= w;
      ++index;
    }
    return index - 1;
  }

  // Splits off an independent stream (one per season, one per file).
  static std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

 private:
  static std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  std::uint64_t state_[4];
};

}  // namespace quillbox::bench
