// Application-wide values that the main window sets at start-up and that other windows read:
// the first-activation period, the thumbnail sizes and the counts.
#pragma once

#include <QtGlobal>

extern bool FirstActivation;        // from the start-up until the window's first deactivation
extern int ThumbnailMaxPixels;      // the longest side of every thumbnail made (420)
extern int ThumbWidth;              // twips: one result slot until the grid is laid out
extern int ThumbHeight;
extern qint32 ImageTotal;           // catalogued images, as last counted
extern qint32 MarkedCount;          // marked images of the catalogue, as last counted
