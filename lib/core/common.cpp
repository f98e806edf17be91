// Allocation and string helpers.  They never hand back null for a request
// that should succeed: an exhausted heap is a fatal assertion here, so no
// caller in the library has to test allocation results.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/zuva_private.h"

namespace {

void *checked(void *ptr) {
  zuva_assert(ptr != NULL);
  return ptr;
}

// Sum of the lengths of the strings in `args` up to the terminating null.
size_t total_length(const char *first, va_list args) {
  size_t length = 0;
  for (const char *s = first; s != nullptr; s = va_arg(args, const char *)) length += strlen(s);
  return length;
}

// Copies the strings in `args` behind `out`; returns the end.  The caller
// writes the terminator.
char *copy_all(char *out, const char *first, va_list args) {
  for (const char *s = first; s != nullptr; s = va_arg(args, const char *)) {
    size_t n = strlen(s);
    memcpy(out, s, n);
    out += n;
  }
  return out;
}

// Block size for a string of `length` bytes and its terminator.  A string
// that does not fit the 32-bit size of the interface can no more be
// allocated than one on an exhausted heap, and fails the same way.
uint32_t checked_size(size_t length) {
  if (length >= UINT32_MAX) zuva_assert_fail("ptr != NULL", __FILE__, __LINE__);
  return static_cast<uint32_t>(length + 1);
}

}  // namespace

void zuva_assert_fail(const char *condition, const char *file, int line) {
  // The module is the source file's name without directory and extension.
  const char *base = file;
  for (const char *p = file; *p != '\0'; p++)
    if (*p == '/' || *p == '\\') base = p + 1;
  size_t len = strcspn(base, ".");
  fprintf(stderr, "zuva: %.*s:%d: assertion failed: %s\n", static_cast<int>(len), base, line, condition);
  fflush(stderr);
  abort();
}

extern "C" {

ZUVA_API void *zuva_malloc(uint32_t size) { return checked(malloc(size == 0 ? 1 : size)); }

ZUVA_API void *zuva_realloc(void *block, uint32_t size) {
  if (size == 0) {
    free(block);
    return nullptr;
  }
  return checked(realloc(block, size));
}

ZUVA_API char *zuva_strdup(const char *s) {
  if (s == nullptr) return nullptr;
  size_t n = strlen(s) + 1;
  char *copy = static_cast<char *>(zuva_malloc(checked_size(n - 1)));
  memcpy(copy, s, n);
  return copy;
}

ZUVA_API char *zuva_strconcat(const char *str, ...) {
  va_list args;
  va_start(args, str);
  size_t length = total_length(str, args);
  va_end(args);

  char *result = static_cast<char *>(zuva_malloc(checked_size(length)));
  va_start(args, str);
  char *end = copy_all(result, str, args);
  va_end(args);
  *end = '\0';
  return result;
}

ZUVA_API char *zuva_strappend(char *str, ...) {
  zuva_assert(str != NULL);
  size_t old_length = strlen(str);
  va_list args;
  va_start(args, str);
  const char *first = va_arg(args, const char *);
  size_t length = old_length + total_length(first, args);
  va_end(args);

  char *result = static_cast<char *>(zuva_realloc(str, checked_size(length)));
  va_start(args, str);
  first = va_arg(args, const char *);
  char *end = copy_all(result + old_length, first, args);
  va_end(args);
  *end = '\0';
  return result;
}

}  // extern "C"

void zuva_free(void *block) { free(block); }
