// Hebrew: the record that tools/train_languages.py derives from real text
// (lib/generated/trained_languages.h), built into its tables and hooks.
#include "generated/trained_languages.h"
#include "languages/language_builder.h"

namespace {

using Hebrew = BuiltLanguage<HEBREW>;

}  // namespace

constinit const ZuvaLanguageInfo ZUVA_LANGUAGE_HE = Hebrew::info;
const LanguageModule LANGUAGE_MODULE_HE = Hebrew::module(ZUVA_LANGUAGE_HE);
