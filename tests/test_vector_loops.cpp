// The loops that test many bytes at once against the plain rules they
// stand for: the UTF-8 structure check and the box-drawing passes and
// sweep, in each of their forms (portable, SSE2, AVX2); the analysis with
// each form forced; and the early end of the tolerant UTF-8 scan.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "boxdraw_rules.h"
#include "core/zuva_private.h"
#include "recognise/boxdraw.h"
#include "recognise/utf8_tolerant.h"
#include "registry/lang.h"
#include "sample_text.h"
#include "scan/boxdraw_rows.h"
#include "scan/byte_classes.h"
#include "scan/utf8_structure.h"
#include "statistics/statistics.h"
#include "steps/multibyte.h"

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
        for (const LoopKind loop : ALL_LOOP_KINDS) {
          if (!is_runnable(loop)) continue;
          EXPECT_EQ(utf8_structure_valid(bytes.data(), bytes.data() + bytes.size(), loop), expected)
              << loop_kind_name(loop) << " size " << size << " damage " << damage;
        }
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
      for (const LoopKind loop : ALL_LOOP_KINDS) {
        if (!is_runnable(loop)) continue;
        EXPECT_EQ(utf8_structure_valid(damaged.data(), damaged.data() + damaged.size(), loop), expected)
            << loop_kind_name(loop) << " " << fault.what << " at " << at;
      }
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

// ---- the choice of loop ----

// Forces the loops of the analysis for the life of the object.
class ForcedLoop {
 public:
  explicit ForcedLoop(LoopKind kind) { force_loop_kind(kind); }
  ~ForcedLoop() { force_loop_kind(LoopKind::AVX2); }
  ForcedLoop(const ForcedLoop &) = delete;
  ForcedLoop &operator=(const ForcedLoop &) = delete;
};

// A step runs the widest form that it has and the build and processor
// run, no wider than asked; forcing a kind narrows what the analysis asks.
// ---- the survey of byte classes ----

ByteClassSurvey classes_byte_by_byte(const unsigned char *begin, const unsigned char *end) {
  ByteClassSurvey survey;
  for (const unsigned char *p = begin; p < end; p++) {
    const unsigned char c = *p;
    survey.binary = survey.binary || zuva_isbinary(c);
    survey.low += c <= 0x04 ? 1u : 0u;
    survey.eight_bit += c >= 0x80 ? 1u : 0u;
    survey.cr += c == '\r' ? 1u : 0u;
    survey.lf += c == '\n' ? 1u : 0u;
    survey.continuations += c >= 0x80 && c <= 0xBF ? 1u : 0u;
    survey.leads += c >= 0xC0 && c <= 0xFD ? 1u : 0u;
    survey.long_leads += c >= 0xE0 && c <= 0xFD ? 1u : 0u;
  }
  return survey;
}

// Bytes at the edges of every class, and any byte now and then.
Bytes class_edges(std::mt19937 &random, size_t size) {
  const unsigned char edges[] = {0x00, 0x01, 0x04, 0x05, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
                                 0x0E, 0x1F, 0x20, 0x41, 0x7E, 0x7F, 0x80, 0xA1, 0xBF, 0xC0,
                                 0xC1, 0xC2, 0xDF, 0xE0, 0xF4, 0xF5, 0xFD, 0xFE, 0xFF};
  std::uniform_int_distribution<size_t> pick(0, std::size(edges));
  Bytes bytes(size);
  for (unsigned char &c : bytes) {
    const size_t k = pick(random);
    c = k < std::size(edges) ? edges[k] : static_cast<unsigned char>(random());
  }
  return bytes;
}

TEST(ByteClassSurvey, EveryLoopCountsAsTheBytesSay) {
  std::mt19937 random(7);
  // Past the runs of the vector loops too, whose byte counters are summed
  // every 255 vectors.
  std::vector<size_t> sizes(200);
  std::iota(sizes.begin(), sizes.end(), 0);
  sizes.insert(sizes.end(), {4095, 4096, 4097, 8160, 8161, 16383, 16417, 70001});
  for (const size_t size : sizes) {
    const Bytes bytes = class_edges(random, size + 32);
    for (const size_t offset : {0u, 1u, 7u, 15u, 31u}) {
      const unsigned char *begin = bytes.data() + offset;
      const unsigned char *end = begin + size;
      const ByteClassSurvey all = classes_byte_by_byte(begin, end);
      for (const ByteClasses classes : {ALL_BYTE_CLASSES, UNIT_TEST_CLASSES, EIGHT_BIT_TEXT_CLASSES}) {
        // What the set leaves out stays 0.
        const auto in_set = [classes](ByteClasses one, uint64_t count) {
          return (classes & one) != 0 ? count : 0;
        };
        for (const LoopKind loop : ALL_LOOP_KINDS) {
          SCOPED_TRACE(testing::Message() << "size " << size << ", offset " << offset << ", classes "
                                          << classes << ", " << loop_kind_name(loop));
          const ByteClassSurvey survey = survey_byte_classes(begin, end, classes, loop);
          EXPECT_EQ(survey.binary, (classes & BYTE_CLASS_BINARY) != 0 && all.binary);
          EXPECT_EQ(survey.low, in_set(BYTE_CLASS_LOW, all.low));
          EXPECT_EQ(survey.eight_bit, in_set(BYTE_CLASS_EIGHT_BIT, all.eight_bit));
          EXPECT_EQ(survey.cr, in_set(BYTE_CLASS_LINE_ENDS, all.cr));
          EXPECT_EQ(survey.lf, in_set(BYTE_CLASS_LINE_ENDS, all.lf));
          EXPECT_EQ(survey.continuations, in_set(BYTE_CLASS_UTF8, all.continuations));
          EXPECT_EQ(survey.leads, in_set(BYTE_CLASS_UTF8, all.leads));
          EXPECT_EQ(survey.long_leads, in_set(BYTE_CLASS_UTF8, all.long_leads));
        }
      }
    }
  }
}

TEST(LoopKinds, AStepRunsItsWidestRunnableFormNoWiderThanAsked) {
  const LoopKind sse2_or_portable = ZUVA_HAVE_SSE2 ? LoopKind::SSE2 : LoopKind::PORTABLE;
  const LoopKind widest = has_avx2() ? LoopKind::AVX2 : sse2_or_portable;
  EXPECT_EQ(widest_runnable_loop(), widest);
  struct Case {
    LoopKind requested;
    LoopKind step_widest;
    LoopKind runs;
  };
  const Case cases[] = {
      {LoopKind::PORTABLE, LoopKind::AVX2, LoopKind::PORTABLE},
      {LoopKind::SSE2, LoopKind::AVX2, sse2_or_portable},
      {LoopKind::AVX2, LoopKind::AVX2, widest},
      {LoopKind::AVX2, LoopKind::SSE2, sse2_or_portable},
      {LoopKind::AVX2, LoopKind::PORTABLE, LoopKind::PORTABLE},
      {LoopKind::SSE2, LoopKind::PORTABLE, LoopKind::PORTABLE},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(loop_for_step(c.requested, c.step_widest), c.runs)
        << loop_kind_name(c.requested) << " asked of a step up to " << loop_kind_name(c.step_widest);
    EXPECT_EQ(is_runnable(c.requested), loop_for_step(c.requested, LoopKind::AVX2) == c.requested);
  }
  EXPECT_TRUE(is_runnable(LoopKind::PORTABLE));
  EXPECT_EQ(fastest_loop(), widest);
  for (const LoopKind kind : ALL_LOOP_KINDS) {
    const ForcedLoop forced(kind);
    EXPECT_EQ(fastest_loop(), std::min(kind, widest)) << loop_kind_name(kind);
  }
  EXPECT_EQ(fastest_loop(), widest);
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

TEST(BoxdrawRow, EveryLoopBlanksWhatTheRulesBlank) {
  std::mt19937 random(2);
  for (const ZuvaBoxDraw &row : BOXDRAW) {
    uint32_t blanked = 0;
    for (size_t size = 2; size < 200; size += 3) {
      const Bytes original = boxy_text(random, size, row);
      const Bytes expected = zuva_test::boxdraw_by_bytes(row, original, ' ');
      const auto changed =
          static_cast<uint32_t>(std::inner_product(original.begin(), original.end(), expected.begin(),
                                                   size_t{0}, std::plus<>(), std::not_equal_to<>()));
      for (const LoopKind loop : ALL_LOOP_KINDS) {
        Bytes filtered = original;
        const uint32_t count =
            filter_boxdraw_row(filtered.data(), static_cast<uint32_t>(size), row, ' ', loop);
        EXPECT_EQ(count, changed) << row.csname << " size " << size << " " << loop_kind_name(loop);
        EXPECT_EQ(filtered, expected) << row.csname << " size " << size << " " << loop_kind_name(loop);
      }
      blanked += changed;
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

// What the rows, one after the other, do to the whole sample.
Bytes filtered_by_rows(const std::vector<const ZuvaBoxDraw *> &rows, Bytes sample) {
  for (const ZuvaBoxDraw *row : rows) sample = zuva_test::boxdraw_by_bytes(*row, sample, ' ');
  return sample;
}

// The ways in which the filter meets the sample: in place; as a constant
// sample, copied at the first blank; and as a constant sample that an
// earlier filter has already copied, so that the blanks go into the
// sample that the filter reads, as they do in place.
enum class Target { IN_PLACE, COPY_AT_FIRST_BLANK, EARLIER_COPY };
constexpr Target ALL_TARGETS[] = {Target::IN_PLACE, Target::COPY_AT_FIRST_BLANK, Target::EARLIER_COPY};
const char *const TARGET_NAMES[] = {"in place", "copied at the first blank", "copied earlier"};

struct Filtering {
  Bytes bytes;
  uint32_t count;
  CountChanges changes;
  bool pair_counts_in_step = false;  // the pair counts taken before describe what it became
};

// Runs the filter of `analyser` on `original` as `target` says, and checks
// that a constant sample stays as it was.  With `with_pair_counts`, the
// sample is counted by pairs first, and the result tells whether the pair
// counts then describe the filtered sample.
Filtering filter_language(ZuvaAnalyserState *analyser, const Bytes &original, LoopKind loop, Target target,
                          bool with_pair_counts = false) {
  Bytes callers = original;
  const auto n = static_cast<uint32_t>(original.size());
  analyser->sample.size = n;
  analyser->options.const_buffer = target == Target::IN_PLACE ? 0 : 1;
  analyser->sample.buffer = callers.data();
  analyser->sample.caller_buffer = nullptr;
  if (target == Target::EARLIER_COPY) {
    analyser->sample.caller_buffer = callers.data();
    analyser->sample.buffer = zuva_new_array<unsigned char>(n);
    memcpy(analyser->sample.buffer, callers.data(), n);
  }
  const SampleWrites writes =
      target == Target::IN_PLACE ? SampleWrites::IN_PLACE : SampleWrites::COPY_ON_WRITE;
  Filtering result{};
  if (with_pair_counts) count_characters_by_pairs(analyser, loop);
  result.count = filter_boxdraw_counted(analyser, ' ', writes, loop, result.changes);
  result.bytes.assign(analyser->sample.buffer, analyser->sample.buffer + n);
  if (with_pair_counts) {
    std::vector<uint32_t> pairs_after(NUMBER_OF_BYTE_PAIRS);
    count_byte_pairs(result.bytes.data(), n, pairs_after.data());
    result.pair_counts_in_step =
        analyser->statistics.pairs_counted &&
        std::equal(pairs_after.begin(), pairs_after.end(), analyser->statistics.pair_counts);
  }
  if (target != Target::IN_PLACE) {
    EXPECT_EQ(callers, original) << "a constant sample stays as it was";
  }
  if (analyser->sample.caller_buffer != nullptr) {
    free(analyser->sample.buffer);
  } else if (target == Target::COPY_AT_FIRST_BLANK) {
    EXPECT_EQ(result.count, 0u) << "without a copy nothing may have been blanked";
  }
  analyser->sample.buffer = nullptr;
  analyser->sample.caller_buffer = nullptr;
  analyser->sample.size = 0;
  return result;
}

// The filter, however it runs, blanks what the rows' rules blank one row
// after the other over the whole sample, counts what it blanked and
// reports the byte counts that its blanks changed.
void expect_filtered_as_the_rules_say(ZuvaAnalyserState *analyser,
                                      const std::vector<const ZuvaBoxDraw *> &rows, const Bytes &original) {
  const Bytes expected = filtered_by_rows(rows, original);
  const CountChanges expected_changes = zuva_test::count_changes_between(original, expected);
  const auto expected_count = static_cast<uint32_t>(std::inner_product(
      original.begin(), original.end(), expected.begin(), size_t{0}, std::plus<>(), std::not_equal_to<>()));
  for (const LoopKind loop : ALL_LOOP_KINDS) {
    for (const Target target : ALL_TARGETS) {
      SCOPED_TRACE(testing::Message()
                   << loop_kind_name(loop) << ", " << TARGET_NAMES[static_cast<int>(target)]);
      const Filtering got = filter_language(analyser, original, loop, target);
      EXPECT_EQ(got.bytes, expected);
      EXPECT_EQ(got.count, expected_count);
      EXPECT_EQ(got.changes, expected_changes);
    }
  }
}

// The languages whose charsets have box-drawing rows.
std::vector<const char *> languages_with_rows() {
  uint32_t n = 0;
  const char **codes = zuva_get_languages(&n);
  std::vector<const char *> found;
  for (uint32_t i = 0; i < n; i++) {
    auto analyser = zuva_test::make_analyser(codes[i]);
    if (!language_rows(*analyser).empty()) found.push_back(codes[i]);
  }
  free(codes);
  return found;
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

// The analysis of a language that rates its charsets by its own procedure
// takes 8-bit text without binary bytes past the filters uncounted, as
// they could blank nothing in it.
TEST(BoxdrawFilter, NoRowForALanguageRatedByItsOwnProcedure) {
  for (const ZuvaLanguageInfo *lang : registered_languages()) {
    if (lang->weights != nullptr || lang->ratinghook == nullptr) continue;
    for (uint32_t c = 0; c < lang->ncharsets; c++)
      for (const ZuvaBoxDraw &row : BOXDRAW)
        EXPECT_NE(zuva_name_to_charset(lang->csnames[c]), zuva_name_to_charset(row.csname))
            << lang->name << " " << lang->csnames[c];
  }
}

TEST(BoxdrawFilter, OneSweepBlanksWhatEachRowInTurnBlanks) {
  std::mt19937 random(7);
  for (const char *lang : languages_with_rows()) {
    auto analyser = zuva_test::make_analyser(lang);
    const std::vector<const ZuvaBoxDraw *> rows = language_rows(*analyser);
    uint32_t blanked = 0;
    for (size_t size = 2; size < 3000; size += size < 300 ? 1 : 97) {
      SCOPED_TRACE(testing::Message() << lang << " size " << size);
      const Bytes original = language_boxy_text(random, size, rows);
      blanked += static_cast<uint32_t>(std::inner_product(original.begin(), original.end(),
                                                          filtered_by_rows(rows, original).begin(), size_t{0},
                                                          std::plus<>(), std::not_equal_to<>()));
      expect_filtered_as_the_rules_say(analyser.get(), rows, original);
    }
    EXPECT_GT(blanked, 1000u) << lang << ": the text must give the rows work";
  }
}

// A vertical character of `row` that `other` has neither for a vertical
// nor for a horizontal one, or else any vertical of `row`.
unsigned char vertical_only_in(const ZuvaBoxDraw &row, const ZuvaBoxDraw &other) {
  unsigned char any = 0;
  for (unsigned b = 0x80; b < 256; b++) {
    if (row.isvbox[b] == 0) continue;
    any = static_cast<unsigned char>(b);
    if (other.isvbox[b] == 0 && b != other.h1 && b != other.h2) return any;
  }
  return any;
}

// Pieces of box drawing for the rows of a language: each row's runs, lone
// verticals and junctions; for every two rows, one's runs around a
// vertical of the other, which only the row that comes later can blank
// once the runs are gone; and stretches longer than the block that the
// filter keeps on its stack.
std::vector<Bytes> boxdraw_pieces(const std::vector<const ZuvaBoxDraw *> &rows) {
  std::vector<Bytes> pieces;
  for (const ZuvaBoxDraw *row : rows) {
    const unsigned char v = vertical_only_in(*row, *row);
    const unsigned char h = row->h1;
    pieces.push_back({h, h, h});
    pieces.push_back({row->h2, row->h2});
    pieces.push_back({' ', v, ' '});
    pieces.push_back({v, ' ', v});
    pieces.push_back({h, h, v, h, h});
    pieces.push_back({h, 0xE9, h, ' ', h, h, 0xE9});
    for (const ZuvaBoxDraw *other : rows) {
      if (other == row) continue;
      const unsigned char w = vertical_only_in(*other, *row);
      pieces.push_back({h, h, w, h, h});
      pieces.push_back({h, h, w, h, h, w, h, h, ' ', w, ' '});
    }
  }
  for (const ZuvaBoxDraw *row : rows) {
    Bytes long_stretch;
    for (size_t k = 0; long_stretch.size() < 300; k++) {
      const unsigned char w = vertical_only_in(*rows.back(), *row);
      const Bytes frame = {row->h1, row->h1, w, row->h1, row->h1, static_cast<unsigned char>(0xE0 + k % 16)};
      long_stretch.insert(long_stretch.end(), frame.begin(), frame.end());
    }
    pieces.push_back(long_stretch);
  }
  return pieces;
}

// Every piece at every position from the sample's start through two
// blocks of the widest loop and then some, before a 7-bit tail of several
// lengths: each seed meets every lane of every loop, the first block,
// where the sweep begins after a stretch at the start, and the tails of
// every width.
TEST(BoxdrawFilter, EveryLoopAtEveryAlignmentAsTheRulesSay) {
  const std::string text = "box drawing, text\nand a tab\tor two ";
  const auto filler = [&](size_t n, size_t from) {
    Bytes out;
    for (size_t k = 0; k < n; k++) out.push_back(static_cast<unsigned char>(text[(from + k) % text.size()]));
    return out;
  };
  for (const char *lang : languages_with_rows()) {
    auto analyser = zuva_test::make_analyser(lang);
    const std::vector<const ZuvaBoxDraw *> rows = language_rows(*analyser);
    for (const Bytes &piece : boxdraw_pieces(rows)) {
      for (size_t offset = 0; offset < 140; offset++) {
        for (const size_t tail : {size_t{0}, size_t{1}, size_t{70}}) {
          SCOPED_TRACE(testing::Message() << lang << ", piece of " << piece.size() << " bytes at " << offset
                                          << ", tail " << tail);
          Bytes sample = filler(offset, 0);
          sample.insert(sample.end(), piece.begin(), piece.end());
          const Bytes after = filler(tail, offset);
          sample.insert(sample.end(), after.begin(), after.end());
          if (sample.size() < 2) continue;
          expect_filtered_as_the_rules_say(analyser.get(), rows, sample);
          if (HasFailure()) return;
        }
      }
    }
  }
}

// The pair counts of a sample that was counted by pairs follow every blank
// of the filter, in every loop and whichever way the sample is written:
// the pieces of box drawing across the blocks of every loop, the long
// stretches that the filter blanks where they stand, and hundreds of lone
// verticals between white space of every kind, more than one batch of the
// blanks that the AVX2 form gathers.
TEST(BoxdrawFilter, PairCountsFollowTheBlanks) {
  const std::string text = "box drawing, text\nand a tab\tor two ";
  for (const char *lang : languages_with_rows()) {
    auto analyser = zuva_test::make_analyser(lang);
    const std::vector<const ZuvaBoxDraw *> rows = language_rows(*analyser);
    std::vector<Bytes> pieces = boxdraw_pieces(rows);
    Bytes lone_verticals;
    for (size_t k = 0; k < 700; k++) {
      lone_verticals.push_back(static_cast<unsigned char>(" \t\n\r\f"[k % 5]));
      lone_verticals.push_back(vertical_only_in(*rows[k % rows.size()], *rows[k % rows.size()]));
    }
    pieces.push_back(lone_verticals);
    for (const Bytes &piece : pieces) {
      for (const size_t offset : {0u, 1u, 15u, 31u, 33u, 64u, 65u}) {
        Bytes sample;
        for (size_t k = 0; k < offset; k++)
          sample.push_back(static_cast<unsigned char>(text[k % text.size()]));
        sample.insert(sample.end(), piece.begin(), piece.end());
        sample.insert(sample.end(), text.begin(), text.begin() + 3);
        for (const LoopKind loop : ALL_LOOP_KINDS) {
          for (const Target target : ALL_TARGETS) {
            SCOPED_TRACE(testing::Message()
                         << lang << ", piece of " << piece.size() << " bytes at " << offset << ", "
                         << loop_kind_name(loop) << ", " << TARGET_NAMES[static_cast<int>(target)]);
            EXPECT_TRUE(filter_language(analyser.get(), sample, loop, target, true).pair_counts_in_step);
            if (HasFailure()) return;
          }
        }
      }
    }
  }
}

// ---- the analysis with every loop ----

struct Answer {
  ZuvaEncoding encoding;
  ZuvaErrno error;
  Bytes rewritten;  // what the in-place analysis left of the sample

  bool operator==(const Answer &other) const {
    return encoding.charset == other.encoding.charset && encoding.surface == other.encoding.surface &&
           error == other.error && rewritten == other.rewritten;
  }
};

Answer analyse_in_place(ZuvaAnalyserState *analyser, const Bytes &original) {
  Bytes sample = original;
  const ZuvaEncoding e = zuva_analyse(analyser, sample.data(), static_cast<uint32_t>(sample.size()));
  return {e, zuva_errno(analyser), sample};
}

Answer analyse_const(ZuvaAnalyserState *analyser, const Bytes &original) {
  const ZuvaEncoding e =
      zuva_analyse_const(analyser, original.data(), static_cast<uint32_t>(original.size()));
  return {e, zuva_errno(analyser), {}};
}

std::ostream &operator<<(std::ostream &out, const Answer &answer) {
  return out << "charset " << answer.encoding.charset << ", surface " << answer.encoding.surface << ", error "
             << answer.error;
}

// A Belarusian frame at the very start of a sample: the KOI8-U rule on
// either side of 0xB3 goes, and 0xB3, which only IBM866 draws with, stands
// between blanks only after the IBM866 pass, which came before: it stays,
// and the sample's one letter (і in windows-1251) with it.  Binary noise
// further on makes the constant analysis copy the sample before the
// filter, which then works in place on the copy.
TEST(AnalysisWithEveryLoop, FrameAtTheStartOfAFilteredSample) {
  Bytes sample = {0x80, 0x80, 0xB3, 0x80, 0x80, ' '};
  const std::string words = "Belarusian text with one letter of its own, and a frame before it. ";
  while (sample.size() < 100) sample.insert(sample.end(), words.begin(), words.end());
  const Bytes noise = {0x01, 0x02, 'x', 0x03};
  auto analyser = zuva_test::make_analyser("be");
  zuva_set_significant(analyser.get(), 1);
  zuva_set_threshold(analyser.get(), 3.0);
  for (const bool with_noise : {false, true}) {
    Bytes s = sample;
    if (with_noise) s.insert(s.end(), noise.begin(), noise.end());
    for (const LoopKind loop : ALL_LOOP_KINDS) {
      SCOPED_TRACE(testing::Message() << loop_kind_name(loop) << (with_noise ? ", binary noise" : ""));
      const ForcedLoop forced(loop);
      const Answer in_place = analyse_in_place(analyser.get(), s);
      const Answer constant = analyse_const(analyser.get(), s);
      EXPECT_EQ(in_place.encoding.charset, constant.encoding.charset);
      EXPECT_EQ(in_place.error, constant.error);
      EXPECT_EQ(in_place.rewritten[2], 0xB3) << "the IBM866 vertical stays";
      EXPECT_EQ(in_place.rewritten[0], ' ');
      EXPECT_EQ(in_place.rewritten[4], ' ');
    }
  }
}

// Samples with box drawing at every alignment, with and without binary
// noise (which makes the constant analysis copy the sample before the
// box-drawing filter): every loop and both entry points give the same
// answer, and every loop rewrites the in-place sample alike.
TEST(AnalysisWithEveryLoop, SameAnswersAndRewrittenSamples) {
  for (const char *lang : languages_with_rows()) {
    auto analyser = zuva_test::make_analyser(lang);
    zuva_set_significant(analyser.get(), 1);
    const std::vector<const ZuvaBoxDraw *> rows = language_rows(*analyser);
    std::mt19937 random(11);
    for (size_t size = 60; size < 400; size += 17) {
      for (const bool with_noise : {false, true}) {
        Bytes sample = language_boxy_text(random, size, rows);
        if (with_noise) sample[size / 2] = 0x01;
        SCOPED_TRACE(testing::Message() << lang << " size " << size << (with_noise ? ", binary noise" : ""));
        Answer reference;
        {
          const ForcedLoop forced(LoopKind::PORTABLE);
          reference = analyse_in_place(analyser.get(), sample);
        }
        for (const LoopKind loop : ALL_LOOP_KINDS) {
          SCOPED_TRACE(loop_kind_name(loop));
          const ForcedLoop forced(loop);
          EXPECT_EQ(analyse_in_place(analyser.get(), sample), reference);
          Answer constant = analyse_const(analyser.get(), sample);
          constant.rewritten = reference.rewritten;
          EXPECT_EQ(constant, reference);
        }
      }
    }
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
  analyser->sample.buffer = reinterpret_cast<unsigned char *>(sample.data());
  analyser->sample.size = static_cast<uint32_t>(sample.size());
  count_characters(analyser.get());
  EXPECT_EQ(looks_like_utf8(analyser.get()), 1);

  // Without the clean text the same start is rejected.
  std::string short_sample = sample.substr(0, 40 + 3 * 20);
  analyser->sample.buffer = reinterpret_cast<unsigned char *>(short_sample.data());
  analyser->sample.size = static_cast<uint32_t>(short_sample.size());
  count_characters(analyser.get());
  EXPECT_EQ(looks_like_utf8(analyser.get()), 0);
}

// The tolerant test may be skipped only where it could not recognise the
// sample: on UTF-8 with every share of damage, on Big5-like pairs and on
// any bytes, at several thresholds.  On Big5 pairs, whose second bytes are
// continuation bytes mostly, it is skipped.
TEST(TolerantUtf8, TurnedAwayUnreadOnlyWhereTheScanWouldTurnItAway) {
  std::mt19937 random(3);
  auto analyser = zuva_test::make_analyser("zh");
  const auto check = [&](Bytes sample) -> bool {
    analyser->sample.buffer = sample.data();
    analyser->sample.size = static_cast<uint32_t>(sample.size());
    count_characters(analyser.get());
    const ByteClassSurvey survey = survey_byte_classes(sample.data(), sample.data() + sample.size(),
                                                       EIGHT_BIT_TEXT_CLASSES, LoopKind::AVX2);
    const bool unread = tolerant_utf8_fails_unread(analyser.get(), survey);
    if (unread) {
      EXPECT_EQ(looks_like_utf8(analyser.get()), 0) << sample.size() << " bytes";
    }
    analyser->sample.buffer = nullptr;
    analyser->sample.size = 0;
    return unread;
  };
  for (const double threshold : {1.0, 1.2, 1.4142, 3.0}) {
    zuva_set_threshold(analyser.get(), threshold);
    for (const unsigned damage : {0u, 30u, 150u, 600u, 1000u}) {
      for (const size_t size : {3u, 40u, 400u, 5000u}) {
        check(utf8_like(random, size, damage));
        Bytes mark = {0xEF, 0xBB, 0xBF};
        const Bytes text = utf8_like(random, size, damage);
        mark.insert(mark.end(), text.begin(), text.end());
        check(mark);
        Bytes any(size);
        for (unsigned char &c : any) c = static_cast<unsigned char>(0x80 | random());
        check(any);
      }
    }
    Bytes big5;
    for (int i = 0; i < 2000; i++) {
      big5.push_back(static_cast<unsigned char>(0xA4 + random() % 0x23));
      big5.push_back(static_cast<unsigned char>(0xA1 + random() % 0x1F));
    }
    EXPECT_TRUE(check(big5)) << threshold;
  }
}

}  // namespace
