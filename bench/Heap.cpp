// The program's heap goes through these replacements, so that HeapPeak (Bench.h) sees every
// block. They live apart from their users so that no call of them is inlined and seen through.

#include <new>

#include "bench/Bench.h"

void* operator new(std::size_t size) {
  if (void* block = vedaris::bench::HeapAllocate(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return vedaris::bench::HeapAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return vedaris::bench::HeapAllocate(size);
}
void operator delete(void* pointer) noexcept { vedaris::bench::HeapFree(pointer); }
void operator delete[](void* pointer) noexcept { vedaris::bench::HeapFree(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { vedaris::bench::HeapFree(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { vedaris::bench::HeapFree(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
  vedaris::bench::HeapFree(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
  vedaris::bench::HeapFree(pointer);
}
