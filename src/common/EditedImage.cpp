/*
 * Defines the editor's opening state and merges dropped keywords, skipping blank ones and any the
 * list already holds in any letter case.
 */
#include "common/EditedImage.h"

#include "common/TextHelpers.h"

bool TemplateEditMode = false;
int EditedImageSlot = 0;
QString EditedImageFile;
QString EditedImageFolder;
bool KeywordsDragFromCatalog = false;

QStringList KeywordsToAdd(const QStringList& existing, const QString& droppedList)
{
    // Keys are kept upper-cased, so existing {Sky} with the drop "sky; Sea ;sea" gives {Sea}.
    QStringList seen;
    for (const QString& keyword : existing)
        seen << keyword.toUpper();
    QStringList added;
    for (const QString& part : droppedList.split(QLatin1Char(';'))) {
        const QString keyword = TrimBlanks(part);
        if (keyword.isEmpty() || seen.contains(keyword.toUpper()))
            continue;
        seen << keyword.toUpper();
        added << keyword;
    }
    return added;
}
