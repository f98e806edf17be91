// Spanish: the record that tools/train_languages.py derives from real text
// (lib/generated/trained_languages.h), built into its tables and hooks.
#include "generated/trained_languages.h"
#include "languages/language_builder.h"

namespace {

using Spanish = BuiltLanguage<SPANISH>;

}  // namespace

constinit const ZuvaLanguageInfo ZUVA_LANGUAGE_ES = Spanish::info;
const LanguageModule LANGUAGE_MODULE_ES = Spanish::module(ZUVA_LANGUAGE_ES);
