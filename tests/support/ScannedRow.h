// What the folder scan stores for one file: its folder is scanned by the scan engine into a
// catalogue of its own, and the file's row is given by column name. The tests of every writer
// that updates a row compare that row with this one.
#pragma once

#include <QMap>
#include <QString>

// The row of folder + file after a scan of folder alone; empty when the scan failed or found no
// such file.
QMap<QString, QString> ScannedRow(const QString& folder, const QString& file);
