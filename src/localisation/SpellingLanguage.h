// The spelling engine of the program's language: the dictionary follows CurrentLanguageCode and
// the personal words lie in the program folder. What a window uses to ask whether one word is
// known; the editor's spelling check starts its sessions from it too.
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "platform/SpellEngine.h"

// The engine of CurrentLanguageCode, or nullptr with status saying why (no dictionary at all,
// none for this language, or files the engine cannot read).
std::shared_ptr<SpellEngine> CurrentSpellEngine(SpellDictionaryChoice::Status* status = nullptr);

// Whether the word is spelt right in the program's language (personal words included);
// nothing when no dictionary of that language can be used.
std::optional<bool> IsKnownWord(const QString& word);
