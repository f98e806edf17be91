// Portuguese: the record that tools/train_languages.py derives from real text
// (lib/generated/trained_languages.h), built into its tables and hooks.
#include "generated/trained_languages.h"
#include "languages/language_builder.h"

namespace {

using Portuguese = BuiltLanguage<PORTUGUESE>;

}  // namespace

constinit const ZuvaLanguageInfo ZUVA_LANGUAGE_PT = Portuguese::info;
const LanguageModule LANGUAGE_MODULE_PT = Portuguese::module(ZUVA_LANGUAGE_PT);
