// Greek: the record that tools/train_languages.py derives from real text
// (lib/generated/trained_languages.h), built into its tables and hooks.
#include "generated/trained_languages.h"
#include "languages/language_builder.h"

namespace {

using Greek = BuiltLanguage<GREEK>;

}  // namespace

constinit const ZuvaLanguageInfo ZUVA_LANGUAGE_EL = Greek::info;
const LanguageModule LANGUAGE_MODULE_EL = Greek::module(ZUVA_LANGUAGE_EL);
