// The accent commands of TeX and the count of accented letters written
// with them (module tex_accents).
#ifndef ZUVA_TEX_ACCENTS_H
#define ZUVA_TEX_ACCENTS_H

#include <cstdint>

// The accent commands of TeX, each with the combining mark of its accent:
// \" \' \. \= \^ \` \~ and the letter commands \H \b \c \d \k \r \t \u
// \v.  A letter command needs a brace or white space after it, or it is
// the start of a longer command name.
struct TexAccent {
  char command;
  char16_t mark;
};
inline constexpr TexAccent TEX_ACCENTS[] = {
    {'"', 0x0308}, {'\'', 0x0301}, {'.', 0x0307}, {'=', 0x0304}, {'^', 0x0302}, {'`', 0x0300},
    {'~', 0x0303}, {'H', 0x030B},  {'b', 0x0331}, {'c', 0x0327}, {'d', 0x0323}, {'k', 0x0328},
    {'r', 0x030A}, {'t', 0x0361},  {'u', 0x0306}, {'v', 0x030C},
};

inline constexpr unsigned char BACKSLASH = '\\';

// The letters of [buffer, buffer + size) that follow an accent command.
uint64_t count_tex_accents(const unsigned char *buffer, uint32_t size);

#endif  // ZUVA_TEX_ACCENTS_H
