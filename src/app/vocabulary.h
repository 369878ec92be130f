// The vocabulary of the script language: every statement template, constant, function and system value in
// the order the language registers them, bound to their handlers and preconditions.
#pragma once

#include <memory>

#include "script/runtime/language.h"

namespace vantora {

std::shared_ptr<const LanguageTables> BuildVocabulary();

}  // namespace vantora
