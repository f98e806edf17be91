// The survey that lets the analysis recognise UTF-8 before it counts the
// sample: each loop kind against a byte-by-byte reference and against the
// others, on random text, on every fault and line end at every position
// and on counts too large for one run of byte lanes; and the verdict of
// the road against the strict test's on the counted sample.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/zuva_private.h"
#include "recognise/utf8_strict.h"
#include "scan/utf8_survey.h"
#include "statistics/statistics.h"
#include "steps/multibyte.h"
#include "vector/vector_loops.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The lead bytes and the number of continuation bytes that each announces.
size_t announced(unsigned char c) {
  return c >= 0xFC ? 5 : c >= 0xF8 ? 4 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
}

// The strict walk from lead byte to lead byte, one byte at a time.
bool structure_valid_by_walk(const Bytes &bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = bytes[i++];
    if (c < 0x80) continue;
    if (c < 0xC0 || c >= 0xFE) return false;
    for (size_t seen = 0; seen < announced(c) && i < bytes.size(); seen++)
      if ((bytes[i++] & 0xC0) != 0x80) return false;
  }
  return true;
}

// The survey, byte by byte.
Utf8Survey survey_by_bytes(const Bytes &bytes) {
  Utf8Survey survey;
  const bool binary =
      std::any_of(bytes.begin(), bytes.end(), [](unsigned char c) { return zuva_isbinary(c); });
  survey.clean = !binary && structure_valid_by_walk(bytes);
  if (!survey.clean) return survey;
  for (size_t i = 0; i < bytes.size(); i++) {
    const unsigned char c = bytes[i];
    if (c >= 0xC0) survey.leads++;
    if (c >= FIRST_CHARACTER_LEAD && c <= LAST_CHARACTER_LEAD) survey.characters++;
    if (c == CR) survey.cr++;
    if (c == LF) {
      survey.lf++;
      if (i > 0 && bytes[i - 1] != CR) survey.every_lf_after_cr = false;
    }
  }
  return survey;
}

Utf8Survey survey_with(LoopKind kind, const Bytes &bytes) {
  return survey_utf8(bytes.data(), bytes.data() + bytes.size(), kind);
}

// A clean range is surveyed alike by every loop; of a range that is not
// clean, only that is certain, since each loop stops where it finds out.
void expect_same_survey(const Utf8Survey &actual, const Utf8Survey &expected, const std::string &context) {
  ASSERT_EQ(actual.clean, expected.clean) << context;
  if (!expected.clean) return;
  EXPECT_EQ(actual.leads, expected.leads) << context;
  EXPECT_EQ(actual.characters, expected.characters) << context;
  EXPECT_EQ(actual.cr, expected.cr) << context;
  EXPECT_EQ(actual.lf, expected.lf) << context;
  EXPECT_EQ(actual.every_lf_after_cr, expected.every_lf_after_cr) << context;
}

// Every loop kind against the reference, and the wider kinds against the
// portable loop.
void expect_every_loop_agrees(const Bytes &bytes, const std::string &context) {
  const Utf8Survey expected = survey_by_bytes(bytes);
  const Utf8Survey portable = survey_with(LoopKind::PORTABLE, bytes);
  for (const LoopKind kind : ALL_LOOP_KINDS) {
    const Utf8Survey actual = survey_with(kind, bytes);
    expect_same_survey(actual, expected, context + ", " + loop_kind_name(kind));
    expect_same_survey(actual, portable, context + ", " + loop_kind_name(kind) + " against portable");
  }
}

void append_continuations(Bytes &out, unsigned length, unsigned seed) {
  for (unsigned k = 1; k < length; k++) out.push_back(static_cast<unsigned char>(0x80 | (seed + k) % 64));
}

void append_sequence(Bytes &out, unsigned length, unsigned seed) {
  constexpr unsigned char LEAD_BITS[] = {0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
  out.push_back(static_cast<unsigned char>(LEAD_BITS[length - 2] | (seed & 1)));
  append_continuations(out, length, seed);
}

// Random UTF-8-like text: sequences of every length between runs of
// ASCII, line ends of every kind, tabs and form feeds, and now and then a
// byte that breaks the structure or is binary.
Bytes utf8_like(std::mt19937 &random, size_t size, unsigned damage_per_mille) {
  constexpr unsigned char DAMAGE_BYTES[] = {CR,   LF,   0x09, 0x0C, 0x00, 0x0B,
                                            0x1B, 0x7F, 0x80, 0xBF, 0xFE, 0xFF};
  std::uniform_int_distribution<unsigned> any(0, 999);
  Bytes out;
  while (out.size() < size) {
    const unsigned pick = any(random);
    if (pick < 300) {
      out.insert(out.end(), 1 + pick % 40, static_cast<unsigned char>('a' + pick % 26));
    } else if (pick < 400) {
      out.push_back(pick % 2 == 0 ? LF : CR);
      if (pick % 3 == 0) out.push_back(LF);
    } else if (pick < 420) {
      out.push_back(pick % 2 == 0 ? 0x09 : 0x0C);
    } else {
      append_sequence(out, 2 + pick % 5, pick);
    }
    if (any(random) < damage_per_mille) out.push_back(DAMAGE_BYTES[any(random) % std::size(DAMAGE_BYTES)]);
  }
  out.resize(size);
  return out;
}

TEST(Utf8Survey, LoopsAgreeWithTheReferenceOnRandomText) {
  std::mt19937 random(20261224);
  for (const unsigned damage : {0u, 2u, 30u}) {
    for (size_t size = 0; size <= 300; size++) {
      const Bytes bytes = utf8_like(random, size, damage);
      expect_every_loop_agrees(bytes, "size " + std::to_string(size) + ", damage " + std::to_string(damage));
    }
    for (const size_t size : {1000u, 4099u, 70001u}) {
      const Bytes bytes = utf8_like(random, size, damage);
      expect_every_loop_agrees(bytes, "size " + std::to_string(size) + ", damage " + std::to_string(damage));
    }
  }
}

// Cyrillic text in two-byte sequences with a line end in every line.
Bytes clean_text(size_t size) {
  const std::string line = "Съешь же ещё этих мягких французских булок, да выпей чаю.\r\n";
  Bytes out;
  while (out.size() < size) out.insert(out.end(), line.begin(), line.end());
  out.resize(size);
  while (!out.empty() && (out.back() & 0xC0) != 0x80 && out.back() >= 0x80) out.pop_back();
  return out;
}

TEST(Utf8Survey, EveryFaultAtEveryPosition) {
  const Bytes base = clean_text(200);
  ASSERT_TRUE(survey_by_bytes(base).clean);
  constexpr unsigned char FAULTS[] = {0x00, 0x01, 0x08, 0x0B, 0x0E, 0x1B, 0x1F, 0x7F, 0x80, 0xBF, 0xFE, 0xFF};
  for (size_t position = 0; position < base.size(); position++) {
    for (const unsigned char fault : FAULTS) {
      Bytes bytes = base;
      bytes[position] = fault;
      expect_every_loop_agrees(bytes, "byte " + std::to_string(fault) + " at " + std::to_string(position));
    }
  }
}

TEST(Utf8Survey, TextControlsAtEveryPosition) {
  Bytes base(150, 'a');
  for (size_t position = 0; position < base.size(); position++) {
    for (const unsigned char control :
         {CR, LF, static_cast<unsigned char>(0x09), static_cast<unsigned char>(0x0C)}) {
      Bytes bytes = base;
      bytes[position] = control;
      expect_every_loop_agrees(bytes, "byte " + std::to_string(control) + " at " + std::to_string(position));
    }
  }
}

// Every pair of a CR and an LF position, so that an LF meets the CR before
// it, and misses it, on either side of every word and vector boundary.
TEST(Utf8Survey, LineEndsAtEveryPairOfPositions) {
  const Bytes base = clean_text(100);
  for (size_t cr = 0; cr < base.size(); cr++) {
    for (size_t lf = 0; lf < base.size(); lf++) {
      Bytes bytes(base.size(), 'x');
      bytes[cr] = CR;
      bytes[lf] = LF;
      expect_every_loop_agrees(bytes, "CR at " + std::to_string(cr) + ", LF at " + std::to_string(lf));
    }
  }
}

// The leads of five- and six-byte sequences, which the AVX2 loop hands to
// its whole test, at every position; whole, and cut short by a letter or
// by the end of the range.
TEST(Utf8Survey, LongSequencesAtEveryPosition) {
  for (const unsigned length : {4u, 5u, 6u}) {
    for (size_t position = 0; position < 120; position++) {
      Bytes bytes = clean_text(position);
      append_sequence(bytes, length, static_cast<unsigned>(position));
      const Bytes whole = bytes;
      Bytes tail = clean_text(60);
      bytes.insert(bytes.end(), tail.begin(), tail.end());
      const std::string at = std::to_string(length) + " bytes at " + std::to_string(position);
      expect_every_loop_agrees(bytes, at);
      for (size_t cut = 1; cut < length; cut++) {
        Bytes broken = bytes;
        broken[position + cut] = 'a';
        expect_every_loop_agrees(broken, at + ", broken after " + std::to_string(cut));
        const Bytes cut_off(whole.begin(), whole.end() - static_cast<ptrdiff_t>(length - cut));
        expect_every_loop_agrees(cut_off, at + ", cut off after " + std::to_string(cut));
      }
    }
  }
}

// Every lead byte at every position, among lead bytes of characters: the
// overlong 0xC0 and 0xC1 and those beyond U+10FFFF count as leads and not
// as characters.
TEST(Utf8Survey, EveryLeadByteAtEveryPosition) {
  for (unsigned lead = 0xC0; lead <= 0xFD; lead++) {
    for (size_t position = 0; position < 100; position++) {
      Bytes bytes = clean_text(position);
      bytes.push_back(static_cast<unsigned char>(lead));
      append_continuations(bytes, 1 + static_cast<unsigned>(announced(static_cast<unsigned char>(lead))),
                           lead);
      const Bytes tail = clean_text(50);
      bytes.insert(bytes.end(), tail.begin(), tail.end());
      expect_every_loop_agrees(bytes, "lead " + std::to_string(lead) + " at " + std::to_string(position));
    }
  }
}

// More lead bytes and line ends than one byte lane counts in a run.
TEST(Utf8Survey, CountsBeyondOneRunOfLanes) {
  Bytes bytes;
  const std::string pair = "жж\r\n";
  for (size_t i = 0; i < 40000; i++) bytes.insert(bytes.end(), pair.begin(), pair.end());
  const Utf8Survey expected = survey_by_bytes(bytes);
  ASSERT_EQ(expected.leads, 80000u);
  ASSERT_EQ(expected.cr, 40000u);
  expect_every_loop_agrees(bytes, "160000 bytes");
}

// ------------------------------------------------------------------
// The road against the strict test on the counted sample

struct Verdict {
  int32_t recognised;
  ZuvaEncoding result;
  uint64_t characters;  // what the candidates read of a UTF-8 answer
};

uint64_t counted_characters(const ZuvaAnalyserState *analyser) {
  uint64_t characters = 0;
  for (unsigned b = FIRST_CHARACTER_LEAD; b <= LAST_CHARACTER_LEAD; b++)
    characters += analyser->statistics.counts[b];
  return characters;
}

constexpr ZuvaEncoding EARLIER_RESULT = {ZUVA_CS_UNKNOWN, ZUVA_SURFACE_QP};

Verdict road_verdict(ZuvaAnalyserState *analyser, Bytes &bytes, LoopKind kind) {
  analyser->sample.buffer = bytes.data();
  analyser->sample.size = static_cast<uint32_t>(bytes.size());
  analyser->result = EARLIER_RESULT;
  const int32_t recognised = recognise_uncounted_utf8(analyser, kind);
  const uint64_t characters = analyser->statistics.sample_counted
                                  ? counted_characters(analyser)
                                  : analyser->statistics.uncounted_utf8_characters;
  return {recognised, analyser->result, characters};
}

// What the analysis does with the counted sample: the 8-bit list only for
// 8-bit samples without binary bytes.
Verdict counted_verdict(ZuvaAnalyserState *analyser, Bytes &bytes) {
  analyser->sample.buffer = bytes.data();
  analyser->sample.size = static_cast<uint32_t>(bytes.size());
  analyser->result = EARLIER_RESULT;
  count_characters(analyser);
  const bool eight_bit_list =
      analyser->statistics.binary_bytes == 0 && analyser->statistics.eight_bit_bytes > 0;
  const int32_t recognised = eight_bit_list ? is_valid_utf8(analyser) : 0;
  return {recognised, analyser->result, counted_characters(analyser)};
}

void expect_same_verdict(ZuvaAnalyserState *analyser, Bytes bytes, const std::string &context) {
  const Verdict expected = counted_verdict(analyser, bytes);
  for (const LoopKind kind : ALL_LOOP_KINDS) {
    const Verdict actual = road_verdict(analyser, bytes, kind);
    const std::string where = context + ", " + loop_kind_name(kind);
    EXPECT_EQ(actual.recognised, expected.recognised) << where;
    EXPECT_EQ(actual.result.charset, expected.result.charset) << where;
    EXPECT_EQ(actual.result.surface, expected.result.surface) << where;
    if (actual.recognised != 0) {
      EXPECT_FALSE(analyser->statistics.sample_counted) << where;
      EXPECT_EQ(actual.characters, expected.characters) << where;
    }
  }
  analyser->sample.buffer = nullptr;
  analyser->sample.size = 0;
}

Bytes with_mark(Bytes bytes) {
  bytes.insert(bytes.begin(), {0xEF, 0xBB, 0xBF});
  return bytes;
}

std::vector<std::pair<std::string, Bytes>> road_samples() {
  std::vector<std::pair<std::string, Bytes>> samples;
  const std::string ascii_lines = "plain text\nwith lines\r\nand more\r";
  const Bytes ascii(ascii_lines.begin(), ascii_lines.end());
  for (const size_t size : {0u, 1u, 2u, 3u, 5u, 20u, 64u, 65u, 300u, 5000u}) {
    const Bytes text = clean_text(size);
    samples.push_back({"text of " + std::to_string(size), text});
    samples.push_back({"marked text of " + std::to_string(size), with_mark(text)});
    Bytes lf_only = text;
    std::replace(lf_only.begin(), lf_only.end(), CR, static_cast<unsigned char>(' '));
    samples.push_back({"LF text of " + std::to_string(size), lf_only});
    Bytes cut = text;
    cut.push_back(0xD0);
    samples.push_back({"cut-off text of " + std::to_string(size), cut});
    Bytes latin1 = text;
    latin1.push_back(0xE9);
    latin1.push_back(' ');
    samples.push_back({"broken text of " + std::to_string(size), latin1});
    Bytes binary = text;
    binary.push_back(0x00);
    samples.push_back({"binary text of " + std::to_string(size), binary});
  }
  samples.push_back({"ascii", ascii});
  samples.push_back({"marked ascii", with_mark(ascii)});
  samples.push_back({"a mark alone", with_mark({})});
  samples.push_back({"a mark and an LF", with_mark({LF, 'a'})});
  Bytes few = ascii;
  append_sequence(few, 2, 1);
  samples.push_back({"one sequence", few});
  Bytes overlong = ascii;
  append_sequence(overlong, 2, 0);
  append_sequence(overlong, 6, 0);
  samples.push_back({"an overlong sequence and a long one", overlong});
  return samples;
}

TEST(Utf8Road, RecognisesWhatTheStrictTestRecognisesAfterTheCount) {
  const auto samples = road_samples();
  ZuvaAnalyserState *analyser = zuva_analyser_alloc("ru");
  ASSERT_NE(analyser, nullptr);
  for (const uint32_t significant : {1u, 2u, 10u, 1000u}) {
    for (const int32_t strictness : {0, 1}) {
      zuva_set_significant(analyser, significant);
      zuva_set_termination_strictness(analyser, strictness);
      for (const auto &[name, bytes] : samples) {
        expect_same_verdict(
            analyser, bytes,
            name + ", minimum " + std::to_string(significant) + ", strictness " + std::to_string(strictness));
      }
    }
  }
  zuva_analyser_free(analyser);
}

}  // namespace
