// Binds the spelling engine to the program's language and folder.
#include "localisation/SpellingLanguage.h"

#include "common/ProgramPaths.h"
#include "localisation/LanguageFile.h"

std::shared_ptr<SpellEngine> CurrentSpellEngine(SpellDictionaryChoice::Status* status)
{
    return SpellEngine::ForLanguage(CurrentLanguageCode, ProgramPaths::programFolder(), status);
}

std::optional<bool> IsKnownWord(const QString& word)
{
    const std::shared_ptr<SpellEngine> engine = CurrentSpellEngine();
    if (!engine)
        return std::nullopt;
    return engine->isKnown(word);
}
