// Chinese.  Chinese text is written in multibyte charsets, so the language
// carries no letter-weight tables: its ratings come from a procedure of its
// own, which the record will point to as its rating hook.
#include <iterator>

#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"gbk", "big5", "hz"};

// The module's per-charset tables have one entry per name above.
constexpr uint32_t NCHARSETS = static_cast<uint32_t>(std::size(CHARSET_NAMES));

}  // namespace

const ZuvaLanguageInfo ZUVA_LANGUAGE_ZH = {
    "zh",           // name
    "chinese",      // humanname
    NCHARSETS,      // ncharsets
    CHARSET_NAMES,  // csnames
    nullptr,        // weights
    nullptr,        // significant
    nullptr,        // letters
    nullptr,        // pairs
    0,              // weight_sum
    nullptr,        // hook
    nullptr,        // eolhook
    nullptr,        // lcuchook
    nullptr,        // ratinghook
};
