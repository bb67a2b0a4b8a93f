// The JSON input files of the command-line test tools: one object per file.
#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// Reads the object of the file at path; false with error set when the file cannot be read or
// holds something else.
inline bool ReadJsonObject(const QString& path, QJsonObject& object, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read " + path;
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!json.isObject()) {
        error = "not a JSON object: " + parseError.errorString();
        return false;
    }
    object = json.object();
    return true;
}
