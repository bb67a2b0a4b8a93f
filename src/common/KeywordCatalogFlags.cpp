/*
 * Both flags start clear until an opener sets them.
 */
#include "common/KeywordCatalogFlags.h"

bool KCEditMode = false;
bool KCSearchMode = false;
