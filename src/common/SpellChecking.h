// Whether words can be checked for spelling: true until the spelling engine is found missing,
// which the start-up, the metadata editor and the word analysis each may find out first.
#pragma once

extern bool SpellCheckerAvailable;
