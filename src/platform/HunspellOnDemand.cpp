// hunspell is loaded when a spelling check or a word analysis first needs a dictionary, not at
// every start. The program calls hunspell's C functions by their own names; these stand in
// for them and pass each call on (see OnDemandLibrary.h). Without the library no engine can be
// made (nullptr, which the spelling engine reports as a dictionary it cannot use); the other
// calls need an engine, so they cannot come before.
#include <hunspell/hunspell.h>

#include "platform/OnDemandLibrary.h"

namespace {

#define MB_HUNSPELL_ENTRIES(X)                                                                                         \
    X(Hunspell_add)                                                                                                    \
    X(Hunspell_create)                                                                                                 \
    X(Hunspell_destroy)                                                                                                \
    X(Hunspell_free_list)                                                                                              \
    X(Hunspell_get_dic_encoding)                                                                                       \
    X(Hunspell_spell)                                                                                                  \
    X(Hunspell_suggest)

struct HunspellLibrary : OnDemandLibrary {
    MB_HUNSPELL_ENTRIES(MB_ON_DEMAND_MEMBER)

    // The library of the hunspell the program is built with (its name carries its version).
    HunspellLibrary() : OnDemandLibrary("hunspell-1.7", 0)
    {
        MB_HUNSPELL_ENTRIES(MB_ON_DEMAND_RESOLVE)
    }
};

constexpr auto Library = LibraryEntries<HunspellLibrary>;
constexpr auto Required = RequiredEntries<HunspellLibrary>;

} // namespace

Hunhandle* Hunspell_create(const char* affpath, const char* dpath)
{
    return Library().loaded() ? Library().Hunspell_create(affpath, dpath) : nullptr;
}

void Hunspell_destroy(Hunhandle* pHunspell) { Required().Hunspell_destroy(pHunspell); }

int Hunspell_add(Hunhandle* pHunspell, const char* word) { return Required().Hunspell_add(pHunspell, word); }

int Hunspell_spell(Hunhandle* pHunspell, const char* word) { return Required().Hunspell_spell(pHunspell, word); }

char* Hunspell_get_dic_encoding(Hunhandle* pHunspell) { return Required().Hunspell_get_dic_encoding(pHunspell); }

int Hunspell_suggest(Hunhandle* pHunspell, char*** slst, const char* word)
{
    return Required().Hunspell_suggest(pHunspell, slst, word);
}

void Hunspell_free_list(Hunhandle* pHunspell, char*** slst, int n) { Required().Hunspell_free_list(pHunspell, slst, n); }
