// Text in 16- and 32-bit units with a byte-order mark whose end cuts its
// last unit short: the mark decides the form, and the bytes left over are
// an error of the conversion, or dropped under a lenient end.  And the
// lenient end of the conversion itself, decoder by decoder.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture_samples.h"
#include "zuva.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A form of units and its byte order: the shift of each byte of a unit,
// in the order the bytes are written.
struct MarkedForm {
  const char *name;
  const char *charset;
  ZuvaSurface order;  // the permutation surface that the analysis reports
  std::vector<unsigned> shifts;
};

const MarkedForm FORMS[] = {
    {"UTF-16BE", "UCS-2", 0, {8, 0}},
    {"UTF-16LE", "UCS-2", ZUVA_SURFACE_PERM_21, {0, 8}},
    {"UTF-32BE", "UCS-4", 0, {24, 16, 8, 0}},
    {"UTF-32LE", "UCS-4", ZUVA_SURFACE_PERM_4321, {0, 8, 16, 24}},
    // Their marks FE FF 00 00 and 00 00 FF FE begin like UTF-16 ones too.
    {"UCS-4 3412", "UCS-4", ZUVA_SURFACE_PERM_4321 | ZUVA_SURFACE_PERM_21, {8, 0, 24, 16}},
    {"UCS-4 2143", "UCS-4", ZUVA_SURFACE_PERM_21, {16, 24, 0, 8}},
};

void put_unit(Bytes &out, char32_t c, const MarkedForm &form) {
  for (const unsigned shift : form.shifts) out.push_back(static_cast<unsigned char>(c >> shift));
}

// The mark, the text, and the first `tail` bytes of one more unit.
Bytes marked_sample(const std::u32string &text, const MarkedForm &form, size_t tail) {
  Bytes out;
  put_unit(out, U'\uFEFF', form);
  for (const char32_t c : text) put_unit(out, c, form);
  Bytes cut_unit;
  put_unit(cut_unit, U'A', form);
  out.insert(out.end(), cut_unit.begin(), cut_unit.begin() + static_cast<std::ptrdiff_t>(tail));
  return out;
}

struct Converted {
  ZuvaConvertError error;
  ZuvaEncoding encoding;
  std::string text;
  uint32_t offset;
};

Converted analyse_and_convert(const char *language, int32_t strictness, const Bytes &sample) {
  ZuvaAnalyserState *analyser = zuva_analyser_alloc(language);
  zuva_set_refined(analyser, 1);
  zuva_set_termination_strictness(analyser, strictness);
  unsigned char *out = nullptr;
  uint32_t out_size = 0;
  Converted c{};
  c.error = zuva_analyse_and_convert_to_utf8(analyser, sample.data(), static_cast<uint32_t>(sample.size()), 0,
                                             &c.encoding, &out, &out_size, &c.offset);
  if (out != nullptr) c.text.assign(reinterpret_cast<const char *>(out), out_size);
  free(out);
  zuva_analyser_free(analyser);
  return c;
}

TEST(MarkedUnits, TheMarkHoldsAndTheCutUnitIsAnErrorOrDroppedAtALenientEnd) {
  const zuva_test::Bytes utf8 = zuva_test::read_fixture("ru");
  ASSERT_FALSE(utf8.empty());
  const std::string expected(utf8.begin(), utf8.end());
  const std::u32string text = zuva_test::decode_utf8(utf8);
  for (const MarkedForm &form : FORMS) {
    for (size_t tail = 1; tail < form.shifts.size(); tail++) {
      const Bytes sample = marked_sample(text, form, tail);
      const auto whole_units = static_cast<uint32_t>(sample.size() - tail);
      for (const char *language : {"ru", "auto"}) {
        for (const int32_t strictness : {1, 0}) {
          SCOPED_TRACE(testing::Message() << form.name << " with " << tail << " bytes after the last unit, "
                                          << language << ", strictness " << strictness);
          const Converted c = analyse_and_convert(language, strictness, sample);
          EXPECT_EQ(c.encoding.charset, zuva_name_to_charset(form.charset))
              << zuva_charset_name(c.encoding.charset, ZUVA_NAME_STYLE_ZUVA);
          EXPECT_EQ(c.encoding.surface & ZUVA_SURFACE_MASK_PERM, form.order);
          if (strictness != 0) {
            EXPECT_EQ(c.error, ZUVA_CONVERT_ETRUNCATED);
            EXPECT_EQ(c.offset, whole_units);
            EXPECT_EQ(c.text, "");
          } else {
            EXPECT_EQ(c.error, ZUVA_CONVERT_OK);
            EXPECT_EQ(c.offset, sample.size());
            EXPECT_EQ(c.text, expected);
          }
        }
      }
    }
  }
}

TEST(MarkedUnits, AMarkWithNothingAfterItButAStrayByteIsEmptyText) {
  const Bytes sample = {0xFF, 0xFE, 'A'};
  const Converted strict = analyse_and_convert("ru", 1, sample);
  EXPECT_EQ(strict.encoding.charset, zuva_name_to_charset("UCS-2"));
  EXPECT_EQ(strict.encoding.surface & ZUVA_SURFACE_MASK_PERM, ZUVA_SURFACE_PERM_21);
  EXPECT_EQ(strict.error, ZUVA_CONVERT_ETRUNCATED);
  EXPECT_EQ(strict.offset, 2u);
  const Converted lenient = analyse_and_convert("ru", 0, sample);
  EXPECT_EQ(lenient.error, ZUVA_CONVERT_OK);
  EXPECT_EQ(lenient.text, "");
}

struct CutEnd {
  const char *name;
  const char *charset;
  std::string bytes;
  const char *lenient_text;  // null: an error even under a lenient end
};

const CutEnd CUT_ENDS[] = {
    {"UTF-8 sequence", "UTF-8", "ab\xE2\x82", "ab"},
    {"UCS-2 odd byte", "UCS-2",
     std::string("\x00"
                 "a\x04",
                 3),
     "a"},
    {"UCS-4 unit", "UCS-4",
     std::string("\x00\x00\x00"
                 "a\x00\x00",
                 6),
     "a"},
    {"UTF-16 pair", "UCS-2",
     std::string("\x00"
                 "a\xD8\x3D",
                 4),
     "a"},
    {"UTF-16 pair and a stray byte", "UCS-2",
     std::string("\x00"
                 "a\xD8\x3D\xDC",
                 5),
     "a"},
    {"GBK lead", "GBK", "a\xD6", "a"},
    {"UTF-7 shift", "UTF-7", "a+", "a"},
    {"HZ escape", "HZ", "a~", "a"},
    {"HZ code in a section", "HZ", "~{VPN", "\u4E2D"},
    // A character cut short before the end is an error still.
    {"UTF-8 sequence before a letter", "UTF-8",
     "\xE2\x82"
     "b",
     nullptr},
    {"GBK lead before a space", "GBK", "\xD6 ", nullptr},
};

TEST(LenientEnd, DropsOnlyTheCharacterThatTheEndCutsShort) {
  for (const CutEnd &c : CUT_ENDS) {
    SCOPED_TRACE(c.name);
    const auto *bytes = reinterpret_cast<const unsigned char *>(c.bytes.data());
    const auto size = static_cast<uint32_t>(c.bytes.size());
    unsigned char *out = nullptr;
    uint32_t out_size = 0;
    uint32_t offset = 0;
    const ZuvaConvertError strict =
        zuva_convert_to_utf8(zuva_name_to_charset(c.charset), 0, bytes, size, 0, &out, &out_size, &offset);
    EXPECT_NE(strict, ZUVA_CONVERT_OK);
    free(out);
    const ZuvaConvertError lenient = zuva_convert_to_utf8(zuva_name_to_charset(c.charset), 0, bytes, size,
                                                          ZUVA_CONVERT_LENIENT_END, &out, &out_size, &offset);
    if (c.lenient_text == nullptr) {
      EXPECT_EQ(lenient, strict);
    } else {
      ASSERT_EQ(lenient, ZUVA_CONVERT_OK);
      EXPECT_EQ(std::string(reinterpret_cast<const char *>(out), out_size), c.lenient_text);
      EXPECT_EQ(offset, size);
    }
    free(out);
  }
}

}  // namespace
