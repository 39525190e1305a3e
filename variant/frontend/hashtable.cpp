// The hash table's storage: its size from the command line or the memory command, its
// allocation, and the three ways the front end clears it.
#include <cstdlib>

#include "frontend.h"

namespace {

constexpr long long Megabyte = 1048576;
constexpr long long EntryBytes = sizeof(HashEntry);  // lock, score, from, to, depth, bounds
constexpr long long LargestMask = 2147483647;        // 2^31 - 1

// A zeroed table of mask + 1 entries, or nullptr when the memory cannot be had.
HashEntry *NewTable(int mask) {
  size_t entries = static_cast<size_t>(mask) + 1;
  return static_cast<HashEntry *>(std::calloc(entries, sizeof(HashEntry)));
}

}  // namespace

int MaskForExponent(long long exponent) {
  if (exponent < 0) exponent = 0;
  if (exponent > MaxExponent) exponent = MaxExponent;
  return static_cast<int>((1LL << exponent) - 1);
}

int MaskForMemory(int megabytes) {
  if (megabytes < 0) return -1;                          // no such budget: the table stays as it is
  long long budget = megabytes * Megabyte / EntryBytes;  // entries that fit
  long long u = LargestMask;
  while (u > budget) u >>= 1;
  return static_cast<int>(u);
}

void AllocateStartupTable(int mask) {
  // halve the request until the machine grants it; a table of one entry still works
  for (;;) {
    HashEntry *table = NewTable(mask);
    if (table != nullptr) {
      A = table;
      U = mask;
      return;
    }
    if (mask == 0) std::exit(0);
    mask >>= 1;
  }
}

bool ResizeTable(int mask) {
  HashEntry *table = NewTable(mask);
  if (table == nullptr) return false;
  std::free(A);
  A = table;
  U = mask;
  return true;
}

// The table comes zeroed from the allocator, and a page of it costs memory only once something
// is written there. So the clearings below write only the entries that hold something: a page
// no search has stored into is read (the system's shared zero page) but never written, and the
// program's resident memory stays the part of the table the searches have used.

void EmptyTable() {
  for (long long i = 0; i <= U; i++) {
    HashEntry &e = A[i];
    if (e.lock != 0 || e.from != 0 || e.to != 0 || e.depth != 0 || e.bounds != 0) {
      e.lock = 0;
      e.from = 0;
      e.to = 0;
      e.depth = 0;
      e.bounds = 0;
    }
  }
}

void ClearLocks() {
  for (long long i = 0; i <= U; i++)
    if (A[i].lock != 0) A[i].lock = 0;
}

void ClearLocksAndDepths() {
  for (long long i = 0; i <= U; i++) {
    HashEntry &e = A[i];
    if (e.lock != 0 || e.depth != 0) {
      e.lock = 0;
      e.depth = 0;
    }
  }
}
