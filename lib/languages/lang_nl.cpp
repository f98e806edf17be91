// Dutch: the record that tools/train_languages.py derives from real text
// (lib/generated/trained_languages.h), built into its tables and hooks.
#include "generated/trained_languages.h"
#include "languages/language_builder.h"

namespace {

using Dutch = BuiltLanguage<DUTCH>;

}  // namespace

constinit const ZuvaLanguageInfo ZUVA_LANGUAGE_NL = Dutch::info;
const LanguageModule LANGUAGE_MODULE_NL = Dutch::module(ZUVA_LANGUAGE_NL);
