// The language of the text: from -L as people write it, or from the locale
// as programs take it.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"

namespace zuva_cli {

namespace {

// The locale variables that name the language of text, strongest first.
inline constexpr const char *LOCALE_VARIABLES[] = {"LC_ALL", "LC_CTYPE", "LANG"};

// What ends the language code in a locale name ("cs_CZ.UTF-8").
inline constexpr const char *LOCALE_CODE_END = "_.@";

// What ends it in a language as people write it: also "ru-RU", the form of
// language tags.
inline constexpr const char *WRITTEN_CODE_END = "_.@-";

inline constexpr const char *GUESSING = "guessing the language (or choose one with -L CODE)";

bool is_language_code(const std::string &code) { return zuva_language_english_name(code.c_str()) != nullptr; }

bool is_real_language(const std::string &code) { return code != NO_LANGUAGE && is_language_code(code); }

std::string ascii_lower_case(std::string_view text) {
  std::string lower(text);
  for (char &c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

std::vector<std::string> language_codes() {
  uint32_t n = 0;
  const Owned<const char *> codes(zuva_get_languages(&n));
  return std::vector<std::string>(codes.get(), codes.get() + n);
}

// The code of the language whose English name is `name` (in lower case).
std::optional<std::string> code_of_english_name(const std::string &name) {
  for (const std::string &code : language_codes())
    if (ascii_lower_case(zuva_language_english_name(code.c_str())) == name) return code;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> resolve_language(std::string_view text) {
  const std::string lower = ascii_lower_case(text);
  if (lower == AUTO_LANGUAGE || is_language_code(lower)) return lower;
  const std::string code = lower.substr(0, lower.find_first_of(WRITTEN_CODE_END));
  if (is_real_language(code)) return code;
  return code_of_english_name(lower);
}

LanguageChoice language_from_locale() {
  // The first of LOCALE_VARIABLES that is set and not empty decides.
  for (const char *variable : LOCALE_VARIABLES) {
    const char *value = getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    const std::string code(value, strcspn(value, LOCALE_CODE_END));
    const std::string setting = std::string(variable) + "=" + printable(value);
    if (is_real_language(code))
      return {code, "the language is " + code + " (from the locale, " + setting + ")"};
    return {AUTO_LANGUAGE, "the locale (" + setting + ") names no language that zuva knows; " + GUESSING};
  }
  return {AUTO_LANGUAGE,
          std::string("the locale names no language (LC_ALL, LC_CTYPE and LANG are unset); ") + GUESSING};
}

std::string language_codes_text() {
  const std::vector<std::string> codes = language_codes();
  std::string text;
  for (size_t i = 0; i < codes.size(); i++) {
    if (i > 0) text += i + 1 == codes.size() ? " and " : ", ";
    text += codes[i];
  }
  return text;
}

}  // namespace zuva_cli
