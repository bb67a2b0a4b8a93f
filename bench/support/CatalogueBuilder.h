// A seeded catalogue of images for the benchmarks that search or query it: the same rows and seed
// always give the same file, built once in the temporary folder and reused by later runs.
#pragma once

#include <QString>
#include <QtGlobal>

// The path of the catalogue of that many rows and seed; builds it when missing (a part file
// renamed into place, so an interrupted build is never taken for a finished one). With
// duplicatePercent above 0, that share of the rows are planted copies of a row seven rows
// earlier (same file name, sizes and captions, in another folder). Like every catalogue the
// program makes, it has the index IndexImagesPath on Folder and File.
QString EnsureBenchCatalogue(int rows = 100000, quint32 seed = 1, int duplicatePercent = 0);

// Reads a file once from end to end, so the first measured run does not pay for the disk
// while the runs it is compared with do not.
void WarmFileCache(const QString& path);
