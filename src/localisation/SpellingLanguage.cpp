// Binds the spelling engine to the program's language and folder.
#include "localisation/SpellingLanguage.h"

#include "common/ProgramPaths.h"
#include "localisation/LanguageFile.h"

std::shared_ptr<SpellEngine> CurrentSpellEngine(SpellDictionaryChoice::Status* status)
{
    return SpellEngine::ForLanguage(CurrentLanguageCode, ProgramPaths::programFolder(), status);
}
