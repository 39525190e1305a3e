// Hash keys of the vornix engine: the key words of a piece on a square, the slot of a position
// and the probe of its entry. Keys are added and subtracted modulo 2^32.
#pragma once

#include <bit>
#include <cstring>

#include "vornix.h"

namespace keys {

// Little-endian 32-bit word of T starting at byte i: one unaligned load on a little-endian
// machine, the bytes assembled one by one elsewhere.
inline uint32_t Word(int i) {
  if constexpr (std::endian::native == std::endian::little) {
    uint32_t word;
    std::memcpy(&word, T + i, sizeof word);
    return word;
  }
  return static_cast<uint32_t>(T[i]) | static_cast<uint32_t>(T[i + 1]) << 8 |
         static_cast<uint32_t>(T[i + 2]) << 16 | static_cast<uint32_t>(T[i + 3]) << 24;
}

// Index and lock key of piece code `code` on square q (type and colour select the keys).
inline uint32_t IndexKey(int code, int q) { return Word(q + S * (code & 31)); }
inline uint32_t LockKey(int code, int q) { return Word(q + S * (code & 31) + 4); }

// Add a 32-bit difference to a key, wrapping.
inline int Add(int key, uint32_t delta) { return static_cast<int>(static_cast<uint32_t>(key) + delta); }

// The lock of the position stored in and compared with its entry: Z with the side to move
// added, so that the same board with the other side to move never passes for it. The slot's
// side term alone does not keep them apart: a table of fewer than 4096 entries masks it off,
// and a null move's child (the same board, the opponent to move) would find its parent's entry.
inline int32_t Lock(int side) { return Add(Z, static_cast<uint32_t>(side)); }

// The slot of the position: J plus the side and e.p. square, masked with U.
inline HashEntry *Slot(int side, int epSquare) {
  uint32_t i = static_cast<uint32_t>(J) + static_cast<uint32_t>(side + S) * static_cast<uint32_t>(epSquare);
  return A + (i & static_cast<uint32_t>(U));
}

}  // namespace keys
