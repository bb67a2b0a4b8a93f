// The values of MainWindowState.h with the values they hold before the start-up runs.
#include "mainwindow/MainWindowState.h"

bool FirstActivation = true;
int ThumbnailMaxPixels = 420;
int ThumbWidth = 1800;
int ThumbHeight = 1200;
qint32 ImageTotal = 0;
qint32 MarkedCount = 0;
