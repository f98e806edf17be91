// What the fuzz targets share: the entry point that libFuzzer and the
// corpus replay both call, and the check that turns a broken property into
// a crash, which is what libFuzzer reports and keeps as a finding.
#ifndef ZUVA_FUZZ_SUPPORT_H
#define ZUVA_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace zuva_fuzz {

// A property that does not hold stops the program with its description.
inline void require(bool holds, const char *property) {
  if (holds) return;
  fprintf(stderr, "zuva fuzz: property violated: %s\n", property);
  fflush(stderr);
  abort();
}

// Reads the input's leading bytes one at a time; past the end it gives 0,
// so that short inputs still choose something.
class InputHeader {
 public:
  InputHeader(const uint8_t *data, size_t size) : data_(data), size_(size) {}

  uint8_t next() {
    if (used_ >= size_) {
      used_++;
      return 0;
    }
    return data_[used_++];
  }

  // The bytes after the ones taken so far.
  const uint8_t *rest() const { return used_ >= size_ ? data_ + size_ : data_ + used_; }
  size_t rest_size() const { return used_ >= size_ ? 0 : size_ - used_; }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t used_ = 0;
};

}  // namespace zuva_fuzz

#endif  // ZUVA_FUZZ_SUPPORT_H
