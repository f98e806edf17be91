// The loops that test many bytes at once against the plain rules they
// stand for: the UTF-8 structure check and the box-drawing passes, each in
// its portable form and, where the compiler targets it, its SSE2 form; and
// the early end of the tolerant UTF-8 scan.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "filters.h"
#include "multibyte.h"
#include "sample_text.h"
#include "statistics.h"
#include "zuva_private.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The strict walk from lead byte to lead byte, one byte at a time: the
// rule that the word and vector loops state for all positions at once.
bool structure_valid_by_walk(const Bytes &bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = bytes[i++];
    if (c < 0x80) continue;
    if (c < 0xC0 || c >= 0xFE) return false;
    const size_t expected = c >= 0xFC ? 5 : c >= 0xF8 ? 4 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    for (size_t seen = 0; seen < expected && i < bytes.size(); seen++)
      if ((bytes[i++] & 0xC0) != 0x80) return false;
  }
  return true;
}

bool portable(const Bytes &bytes) {
  return utf8_structure_valid_portable(bytes.data(), bytes.data(), bytes.data() + bytes.size());
}

// Random UTF-8-like text: mostly well-formed sequences of every length,
// with ASCII runs long enough for the skips, and now and then a byte that
// breaks the structure.
Bytes utf8_like(std::mt19937 &random, size_t size, unsigned damage_per_mille) {
  Bytes out;
  std::uniform_int_distribution<unsigned> any(0, 999);
  while (out.size() < size) {
    const unsigned pick = any(random);
    if (pick < 400) {
      out.insert(out.end(), 1 + pick % 40, static_cast<unsigned char>('a' + pick % 26));
      continue;
    }
    const unsigned length = 2 + pick % 5;  // 2 to 6 bytes
    const unsigned char lead_bits[] = {0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    out.push_back(static_cast<unsigned char>(lead_bits[length - 2] | (pick & 1)));
    for (unsigned k = 1; k < length; k++) out.push_back(static_cast<unsigned char>(0x80 | (pick + k) % 64));
    if (any(random) < damage_per_mille)
      out[out.size() - 1 - any(random) % length] = static_cast<unsigned char>(any(random) % 256);
  }
  out.resize(size);
  return out;
}

TEST(Utf8Structure, LoopsAgreeWithTheWalk) {
  std::mt19937 random(1);
  for (unsigned damage : {0u, 5u, 200u}) {
    for (size_t size = 0; size < 300; size++) {
      for (int repeat = 0; repeat < 4; repeat++) {
        const Bytes bytes = utf8_like(random, size, damage);
        const bool expected = structure_valid_by_walk(bytes);
        EXPECT_EQ(portable(bytes), expected) << "size " << size << " damage " << damage;
#if ZUVA_HAVE_SSE2
        EXPECT_EQ(utf8_structure_valid_sse2(bytes.data(), bytes.data() + bytes.size()), expected)
            << "size " << size << " damage " << damage;
#endif
#if ZUVA_HAVE_AVX2
        if (has_avx2()) {
          EXPECT_EQ(utf8_structure_valid_avx2(bytes.data(), bytes.data() + bytes.size()), expected)
              << "size " << size << " damage " << damage;
        }
#endif
        EXPECT_EQ(utf8_structure_valid(bytes.data(), bytes.data() + bytes.size()), expected);
      }
    }
  }
}

// Each fault at each position of a long valid text, so that every lane of
// a word and of a vector, and the seams between them, meet each one.
TEST(Utf8Structure, EveryFaultAtEveryPosition) {
  struct Fault {
    const char *what;
    unsigned char byte;
  };
  const Fault faults[] = {
      {"stray continuation", 0x80},
      {"lead without continuation", 0xC3},
      {"three-byte lead", 0xE2},
      {"six-byte lead", 0xFC},
      {"0xFE", 0xFE},
      {"0xFF", 0xFF},
  };
  // Two-byte letters between ASCII: every position is a lead, a
  // continuation or ASCII.
  Bytes text;
  while (text.size() < 200) {
    const unsigned char letter[] = {0xD0, 0xB6, 'a', 0xD1, 0x8F, ' ', 0xE2, 0x80, 0x94};
    text.insert(text.end(), std::begin(letter), std::end(letter));
  }
  ASSERT_TRUE(structure_valid_by_walk(text));
  for (const Fault &fault : faults) {
    for (size_t at = 0; at < text.size(); at++) {
      Bytes damaged = text;
      damaged[at] = fault.byte;
      const bool expected = structure_valid_by_walk(damaged);
      EXPECT_EQ(portable(damaged), expected) << fault.what << " at " << at;
#if ZUVA_HAVE_SSE2
      EXPECT_EQ(utf8_structure_valid_sse2(damaged.data(), damaged.data() + damaged.size()), expected)
          << fault.what << " at " << at;
#endif
#if ZUVA_HAVE_AVX2
      if (has_avx2()) {
        EXPECT_EQ(utf8_structure_valid_avx2(damaged.data(), damaged.data() + damaged.size()), expected)
            << fault.what << " at " << at;
      }
#endif
    }
  }
}

// The bytes before `from` count only as the lead bytes of what follows.
TEST(Utf8Structure, ContextBeforeTheStart) {
  const unsigned char text[] = {'x', 0xE2, 0x80, 0x94, 'y'};
  EXPECT_TRUE(utf8_structure_valid_portable(text, text + 2, std::end(text)));
  EXPECT_FALSE(utf8_structure_valid_portable(text + 2, text + 2, std::end(text)));
  EXPECT_TRUE(utf8_structure_valid_portable(text, text + 1, std::end(text)));
}

// ---- the box-drawing passes ----

// Text with box drawing: letters and spaces in a charset's upper half,
// horizontal runs and lone vertical characters.
Bytes boxy_text(std::mt19937 &random, size_t size, const ZuvaBoxDraw &row) {
  std::vector<unsigned char> verticals;
  for (unsigned b = 0; b < 256; b++)
    if (row.isvbox[b] != 0) verticals.push_back(static_cast<unsigned char>(b));
  std::uniform_int_distribution<unsigned> any(0, 99);
  Bytes out;
  while (out.size() < size) {
    const unsigned pick = any(random);
    if (pick < 15) {
      out.insert(out.end(), 1 + pick % 4, pick % 2 == 0 ? row.h1 : row.h2);
    } else if (pick < 30) {
      out.push_back(pick % 3 == 0 ? '\n' : ' ');
      out.push_back(verticals[pick % verticals.size()]);
      out.push_back(pick % 5 == 0 ? '\t' : ' ');
    } else if (pick < 50) {
      out.push_back(' ');
    } else {
      out.push_back(static_cast<unsigned char>(0x80 + any(random) + any(random) % 28));
    }
  }
  out.resize(size);
  return out;
}

TEST(BoxdrawRow, VectorLoopsBlankWhatThePortableOnesBlank) {
  std::mt19937 random(2);
  for (const ZuvaBoxDraw &row : BOXDRAW) {
    uint32_t blanked = 0;
    for (size_t size = 2; size < 200; size += 3) {
      const Bytes original = boxy_text(random, size, row);
      Bytes by_words = original;
      Bytes by_vectors = original;
      const uint32_t n = static_cast<uint32_t>(size);
      const uint32_t words = filter_boxdraw_row(by_words.data(), n, row, ' ', LoopKind::PORTABLE);
      const uint32_t vectors = filter_boxdraw_row(by_vectors.data(), n, row, ' ', LoopKind::VECTOR);
      EXPECT_EQ(vectors, words) << row.csname << " size " << size;
      EXPECT_EQ(by_vectors, by_words) << row.csname << " size " << size;
      blanked += words;
    }
    EXPECT_GT(blanked, 100u) << row.csname << ": the text must give the passes work";
  }
}

// ---- the box-drawing filter of a whole language ----

// The rows of the language's charsets, in the order of its charsets.
std::vector<const ZuvaBoxDraw *> language_rows(const ZuvaAnalyserState &analyser) {
  std::vector<const ZuvaBoxDraw *> rows;
  for (uint32_t i = 0; i < analyser.ncharsets; i++)
    for (const ZuvaBoxDraw &row : BOXDRAW)
      if (zuva_name_to_charset(row.csname) == analyser.charsets[i]) rows.push_back(&row);
  return rows;
}

// Text that gives every row of a language work, and its neighbours a
// chance to spoil it: runs of each row's horizontals, lone verticals
// between white space or control bytes, stretches of 8-bit bytes of every
// length (some longer than any buffer the filter keeps on its stack) and
// 7-bit letters and spaces.
Bytes language_boxy_text(std::mt19937 &random, size_t size, const std::vector<const ZuvaBoxDraw *> &rows) {
  Bytes horizontals;
  Bytes verticals;
  for (const ZuvaBoxDraw *row : rows) {
    horizontals.push_back(row->h1);
    horizontals.push_back(row->h2);
    for (unsigned b = 0; b < 256; b++)
      if (row->isvbox[b] != 0) verticals.push_back(static_cast<unsigned char>(b));
  }
  const unsigned char around[] = {' ', '\n', '\t', '\r', 0x0C, 0x01, 0x1F, 'a', 0xC4};
  std::uniform_int_distribution<unsigned> any(0, 999);
  Bytes out;
  while (out.size() < size) {
    const unsigned pick = any(random);
    if (pick < 150) {
      out.insert(out.end(), 1 + pick % 5, horizontals[any(random) % horizontals.size()]);
    } else if (pick < 300) {
      out.push_back(around[any(random) % std::size(around)]);
      out.push_back(verticals[any(random) % verticals.size()]);
      out.push_back(around[any(random) % std::size(around)]);
    } else if (pick < 310) {
      const size_t length = 100 + any(random) % 400;
      for (size_t k = 0; k < length && out.size() < size; k++)
        out.push_back(k % 37 == 0 ? horizontals[k % horizontals.size()]
                                  : static_cast<unsigned char>(0x80 + any(random) % 128));
    } else if (pick < 600) {
      out.push_back(static_cast<unsigned char>(0x80 + any(random) % 128));
    } else if (pick < 800) {
      out.push_back(' ');
    } else {
      out.push_back(static_cast<unsigned char>('a' + pick % 26));
    }
  }
  out.resize(size);
  return out;
}

// The filter of a language, however it runs (its loops, in place or on a
// copy taken at the first blank), blanks what the rows' own passes blank
// one after the other over the whole sample, and reports the byte counts
// that its blanks changed.
TEST(BoxdrawFilter, OneSweepBlanksWhatEachRowInTurnBlanks) {
  const LoopKind loops[] = {LoopKind::PORTABLE, LoopKind::VECTOR, LoopKind::AVX2};
  std::mt19937 random(7);
  for (const char *lang : {"ru", "uk", "be", "bg", "cs", "sk", "pl", "lt", "lv", "hu"}) {
    auto analyser = zuva_test::make_analyser(lang);
    const std::vector<const ZuvaBoxDraw *> rows = language_rows(*analyser);
    if (rows.empty()) continue;
    uint32_t blanked = 0;
    for (size_t size = 2; size < 3000; size += size < 300 ? 1 : 97) {
      const Bytes original = language_boxy_text(random, size, rows);
      const uint32_t n = static_cast<uint32_t>(size);
      Bytes expected = original;
      uint32_t expected_count = 0;
      for (const ZuvaBoxDraw *row : rows)
        expected_count += filter_boxdraw_row(expected.data(), n, *row, ' ', LoopKind::PORTABLE);
      const CountChanges expected_changes = zuva_test::count_changes_between(original, expected);
      blanked += expected_count;
      for (const LoopKind loop : loops) {
        for (const SampleWrites writes : {SampleWrites::IN_PLACE, SampleWrites::COPY_ON_WRITE}) {
          SCOPED_TRACE(testing::Message() << lang << " size " << size << " loop " << static_cast<int>(loop)
                                          << (writes == SampleWrites::IN_PLACE ? " in place" : " on a copy"));
          Bytes sample = original;
          analyser->buffer = sample.data();
          analyser->size = n;
          analyser->buffer2 = nullptr;
          analyser->options.const_buffer = writes == SampleWrites::COPY_ON_WRITE ? 1 : 0;
          CountChanges changes{};
          EXPECT_EQ(filter_boxdraw_counted(analyser.get(), ' ', writes, loop, changes), expected_count);
          EXPECT_EQ(changes, expected_changes);
          EXPECT_EQ(Bytes(analyser->buffer, analyser->buffer + n), expected);
          if (analyser->buffer2 != nullptr) {
            // The blanks went into a private copy: the caller's sample is
            // as it was.
            EXPECT_EQ(sample, original);
            free(analyser->buffer);
          } else if (writes == SampleWrites::COPY_ON_WRITE) {
            // Without a copy nothing may have been blanked.
            EXPECT_EQ(expected_count, 0u);
          }
          analyser->buffer = nullptr;
          analyser->buffer2 = nullptr;
          analyser->size = 0;
        }
      }
    }
    EXPECT_GT(blanked, 1000u) << lang << ": the text must give the rows work";
  }
}

// ---- the tolerant UTF-8 scan ----

// A damaged start stops the scan only when the continuation bytes of the
// whole sample could not make up for it: here they do, and the sample is
// still taken for UTF-8.
TEST(TolerantUtf8, DamagedStartFollowedByCleanText) {
  std::string sample(40, '\x80');  // 40 stray continuation bytes
  for (int i = 0; i < 3000; i++) sample += "\xD0\xB6 ";
  auto analyser = zuva_test::make_analyser("ru");
  analyser->buffer = reinterpret_cast<unsigned char *>(sample.data());
  analyser->size = static_cast<uint32_t>(sample.size());
  count_characters(analyser.get());
  EXPECT_EQ(looks_like_utf8(analyser.get()), 1);

  // Without the clean text the same start is rejected.
  std::string short_sample = sample.substr(0, 40 + 3 * 20);
  analyser->buffer = reinterpret_cast<unsigned char *>(short_sample.data());
  analyser->size = static_cast<uint32_t>(short_sample.size());
  count_characters(analyser.get());
  EXPECT_EQ(looks_like_utf8(analyser.get()), 0);
}

}  // namespace
