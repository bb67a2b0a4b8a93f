// Lookups over the metadata field table.
#include "formats/MetadataField.h"

int FieldRow(const MetadataField& field)
{
    // This works only for a reference into MetadataFields; for example, its element 34 gives 34.
    return static_cast<int>(&field - MetadataFields.data());
}

const MetadataField* FieldByColumn(QStringView column)
{
    // The first row whose column matches exactly, case included, is returned.
    for (const MetadataField& field : MetadataFields)
        if (column == QLatin1StringView(field.ImagesColumn))
            return &field;
    return nullptr;
}

const MetadataField* FieldByFieldIndex(int fieldIndex)
{
    if (fieldIndex < 0)
        return nullptr;
    for (const MetadataField& field : MetadataFields) {
        // The rows are tried in table order, and a row's own range is checked before its mirrors;
        // the user-defined row's range 101..130 is covered here.
        if (fieldIndex >= field.FieldIndex && fieldIndex <= field.FieldIndexLast)
            return &field;
        for (qint16 mirrored : field.MirroredFields)
            if (mirrored == fieldIndex)
                return &field;
    }
    return nullptr;
}

QStringList TemplatesColumns(const MetadataField& field)
{
    const QString base = QString::fromLatin1(field.TemplatesColumn);
    // Only the grouped rows have numbered columns, for example Customized1..Customized16.
    if (field.TemplatesColumnCount == 1)
        return {base};
    QStringList columns;
    for (int i = 1; i <= field.TemplatesColumnCount; ++i)
        columns << base + QString::number(i);
    return columns;
}

QString ValueListSection(const MetadataField& field)
{
    const int row = FieldRow(field);
    // For example, the City row gives "M20".
    if (field.FieldIndex < 0 || row == XmpCustomizedRow)
        return {};
    return QStringLiteral("M") + QString::number(field.FieldIndex);
}

const QStringList& FieldNames()
{
    // The list is built once, on the first call.
    static const QStringList names = [] {
        QStringList list;
        for (const MetadataField& field : MetadataFields)
            list << QString::fromLatin1(field.ImagesColumn);
        return list;
    }();
    return names;
}
