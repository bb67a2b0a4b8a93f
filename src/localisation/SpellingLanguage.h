// The spelling engine of the program's language: the dictionary follows CurrentLanguageCode and
// the personal words lie in the program folder. The editor's spelling check and the word
// analysis take their engine here.
#pragma once

#include <QString>
#include <memory>

#include "platform/SpellEngine.h"

// The engine of CurrentLanguageCode, or nullptr with status saying why (no dictionary at all,
// none for this language, or files the engine cannot read).
std::shared_ptr<SpellEngine> CurrentSpellEngine(SpellDictionaryChoice::Status* status = nullptr);
