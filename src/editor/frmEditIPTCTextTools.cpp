// The editor's text tools: the accent conversion between Mac Roman and Windows, the check of
// the legacy IIM lengths, and the case change of one field. They change or measure only the
// window's controls; nothing reaches the file before Save.
#include "editor/frmEditIPTC.h"

#include <QListWidget>

#include <limits>

#include "common/EditedImage.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "editor/EditorSaveStatements.h"
#include "editor/EditorText.h"
#include "formats/IimWriter.h"
#include "formats/ImageMetadata.h"
#include "platform/UiServices.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

constexpr int CategoriesField = 4;
constexpr int KeywordsField = 6;

void ConvertItems(QListWidget* list, QString (*convert)(const QString&))
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setText(convert(list->item(i)->text()));
}

QString Lower(const QString& text) { return text.toLower(); }
QString Upper(const QString& text) { return text.toUpper(); }

} // namespace

void frmEditIPTC::lblAccents_Click()
{
    QString (*convert)(const QString&) = AccentsToWindows ? MacRomanToAnsi : AnsiToMacRoman;
    // Each field's change handling carries the new text to its twins.
    for (int i = 0; i <= 34; ++i)
        if (TextBox* field = txtIPTC[i])
            field->setText(convert(field->text()));
    ConvertItems(lstKeywords, convert);
    ConvertItems(lstSupplementalCategories, convert);
    const QString mac = InterfaceText("MacintoshAccents");
    const QString windows = InterfaceText("WindowsAccents");
    lblAccents->setText(AccentsToWindows ? windows + QStringLiteral(" -> ") + mac : mac + QStringLiteral(" -> ") + windows);
    AccentsToWindows = !AccentsToWindows;
}

void frmEditIPTC::lblControlFieldsLength_Click()
{
    SetStatusText(lblStatus, QString(), ForeColour(lblStatus));
    QStringList reports;
    auto report = [&](const QString& label, int limit) {
        reports << Txt(QStringLiteral("Messages/InvalidLength"))
                       .replace(u'#', label)
                       .replace(u'%', QString::number(limit));
    };
    // Lengths count the bytes a save writes, in the form it writes them (a date "20190714" of the
    // user's "14 Jul 2019", a time "143000+0100"): one a character in Windows-1252, more for a
    // character beyond it once the block is UTF-8 (which one value or the file's block decides).
    const EditorFieldValues values = FieldValues();
    const IimCharset charset = SaveCharset();
    auto tooLong = [charset](const QString& text, int limit) {
        return IimValueBytes(text, std::numeric_limits<qint32>::max(), charset).size() > limit;
    };
    for (int i = 0; i <= 33; ++i) {
        const int limit = FieldMaxLength[size_t(i)];
        if (i == CategoriesField || i == KeywordsField || limit == 0 || !txtIPTC[i])
            continue;
        if (tooLong(SavedIimText(values, i), limit))
            report(lblTxtIPTC[i]->text(), limit);
    }
    // The lists are measured item by item: the joined text of a list field is no dataset.
    const struct {
        int field;
        QListWidget* list;
        QLabel* label;
    } lists[] = {{KeywordsField, lstKeywords, lblKeyword}, {CategoriesField, lstSupplementalCategories, lblTxtIPTC[CategoriesField]}};
    for (const auto& l : lists) {
        const int limit = FieldMaxLength[size_t(l.field)];
        if (limit == 0)
            continue;
        for (int i = 0; i < l.list->count(); ++i)
            if (tooLong(l.list->item(i)->text(), limit))
                report(l.label->text(), limit);
    }
    if (reports.isEmpty()) {
        SetStatusText(lblStatus, InterfaceText("ControlLengthsOK"), QColor(0, 0, 255));
    } else {
        SetStatusText(lblStatus, reports.join(QStringLiteral("\r\n")), QColor(255, 0, 0));
        UiServices::instance().beep();
    }
    lblStatus->repaint();
}

IimCharset frmEditIPTC::SaveCharset() const
{
    return IimCharsetFor(SavedIimTexts(FieldValues(), AddSubjectTermsInKeywords),
                         !TemplateEditMode && CurrentImageMetadata().IimUtf8);
}

void frmEditIPTC::ChangeCase(int Index, CaseChange mode)
{
    TextBox* field = txtIPTC[Index];
    if (!field)
        return;
    QString (*change)(const QString&) = mode == CaseChange::Upper ? Upper : Lower;
    field->setText(change(field->text()));
    if (Index == KeywordsField)
        PutKeywordsInList();
    else if (Index == CategoriesField)
        ConvertItems(lstSupplementalCategories, change);
}
