// The number of marked images of the whole catalogue, which the main window shows beside its
// commands for the marks.
#pragma once

#include <QtGlobal>

struct sqlite3;

// Counts the rows of Images whose mark is set, on a catalogue the caller holds open. A failed
// count shows "Cannot get data" with the engine's text and gives 0.
qint32 CountMarkedImages(sqlite3* db);
