// Loading the values into the editor: a template's row of Templates (template mode), or an
// image's row of Images followed by the read of the file itself (image mode), with the keyword
// and category lists built from their fields, the date created in the user's short form and the
// rows of the custom IIM datasets labelled from their definitions.
#include "editor/frmEditIPTC.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include "catalogue/SqliteAccess.h"
#include "common/EditorSession.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "editor/EditorText.h"
#include "formats/MetadataField.h"
#include "formats/MetadataReader.h"
#include "platform/Clock.h"
#include "platform/FileWriting.h"
#include "platform/ProfileFile.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

QString Text(const char* key) { return Txt(QStringLiteral("Interface/") + QLatin1String(key)); }

// The value of a column of row 1, by the column's name ("" when the result has no such column).
QString Cell(const SqlResult& result, const QString& column)
{
    for (int c = 0; c < result.ResultColCount; ++c)
        if (result.value(c, 0) == column)
            return result.value(c, 1);
    return {};
}
QString Cell(const SqlResult& result, const char* column) { return Cell(result, QLatin1String(column)); }

bool AllDigits(QStringView text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

// A box's background in a system colour: the button face, or the window background.
void SetBackground(QWidget* box, QPalette::ColorRole role)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, QGuiApplication::palette().color(role));
    box->setPalette(p);
}

} // namespace

void frmEditIPTC::SetSpellingTooltip(int Index)
{
    cmdSpellChecker[Index]->setToolTip(Text("SpellChecking") + QStringLiteral(" (") + lblTxtIPTC[Index]->text() + u')');
}

// ---- template mode ----

void frmEditIPTC::LoadTemplateStage()
{
    // 1. The name as the template list shows it.
    const QString name = QString(TemplateEditName).replace(QStringLiteral("''"), QStringLiteral("'"));
    const QString caption = Text("EditTemplate") + QStringLiteral(" - ") + name;
    setWindowTitle(caption);
    lblStatus->setText(caption);
    QFont font = lblStatus->font();
    font.setPointSizeF(14);
    lblStatus->setFont(font);
    QPalette palette = lblStatus->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblStatus->setPalette(palette);
    // 2.-3.
    FillTemplateVariables();
    FrameMetadata->hide();
    ImageThumbSmall->hide();
    lblOpen->hide();
    lblMetadataSynchronized->hide();
    lblAccents->setEnabled(false);
    chkReadOnlyMetadata->setEnabled(false);
    // 4. The row whose name is exactly this one; a window that could not read it must not
    // write its empty fields over the row.
    SqlResult result;
    DbHandle db = OpenDatabaseReporting(ProgramPaths::templatesDbPath(), result);
    if (!db) {
        WithholdSave();
        return;
    }
    const bool read = ExecuteReporting(db.get(), QStringLiteral("select * from Templates where(Name = ") + SqlQuoted(name) +
                                                     QStringLiteral(");"),
                                       result, QStringLiteral("Cannot get data"));
    SQLITE_CloseDB(db);
    if (!read) {
        WithholdSave();
        return;
    }
    ShowTemplateRow(result);
}

void frmEditIPTC::ShowTemplateRow(const SqlResult& row)
{
    const QString clear = QStringLiteral("$clear");
    const bool haveRow = row.ResultRowCount >= 1;
    auto column = [&](const QString& name) { return haveRow ? Cell(row, name) : QString(); };
    // 5.
    for (int i = 0; i < IimFieldCount; ++i) {
        SetSpellingTooltip(i);
        const QString value = column(QLatin1String(FieldAt(i).TemplatesColumn));
        if (!value.isEmpty())
            txtIPTC[i]->setText(value);
        SetControlTag(txtIPTC[i], clear);
    }
    // 6. Templates keep the date created as yyyymmdd.
    PutUrgencyInList();
    PutObjectCycleInList();
    FormatDateCreatedFrom(false);
    PutSupplementalCategoriesInList();
    PutKeywordsInList();
    // 7. Custom datasets stored as number "/" value.
    for (int n = 1; n <= CustomizedFieldCount; ++n) {
        const QString value = column(QStringLiteral("Customized%1").arg(n));
        const qsizetype slash = value.indexOf(u'/');
        if (!value.isEmpty() && slash >= 0) {
            txtIndexCustomized[n - 1]->setText(value.left(slash));
            txtCustomized[n - 1]->setText(value.mid(slash + 1));
        }
        SetControlTag(txtCustomized[n - 1], clear);
    }
    // 8. A row with a value takes the label of its definition and keeps its number.
    for (int r = 0; r < CustomizedFieldCount; ++r) {
        if (txtCustomized[r]->text().isEmpty())
            continue;
        lblCustomized[r]->setText(Text("Field"));
        const QString number = txtIndexCustomized[r]->text();
        for (int j = 0; j < CustomizedFieldCount; ++j) {
            if (!number.isEmpty() && CustomizedFieldNumbers[size_t(j)] == number) {
                lblCustomized[r]->setText(CustomizedFieldLabels[size_t(j)]);
                txtIndexCustomized[r]->setLocked(true);
                SetBackground(txtIndexCustomized[r], QPalette::Button);
                break;
            }
        }
        lblCustomized[r]->setEnabled(true);
    }
    // 9. The stored list index; a number that names no item selects none.
    const qint64 status = ProfileFile::leadingNumber(column(QStringLiteral("XMPCopyrightStatus"))).value_or(-1);
    lstCopyrightStatus->setCurrentIndex(status >= 0 && status <= 2 ? int(status) : -1);
    // 10.-11.
    const std::pair<int, const char*> xmpOnly[] = {
        {49, "XMPWebStatement"}, {64, "XMPUsageTerms"}, {37, "CoreCiAdrExtadr"}, {38, "CoreCiAdrCity"},
        {39, "CoreCiAdrRegion"}, {40, "CoreCiAdrPcode"}, {41, "CoreCiAdrCtry"}, {42, "CoreCiTelWork"},
        {43, "CoreCiEmailWork"}, {44, "CoreCiUrlWork"},
    };
    for (const auto& [field, name] : xmpOnly) {
        txtIPTC[field]->setText(column(QLatin1String(name)));
        SetControlTag(txtIPTC[field], clear);
    }
    lblLink[2]->setEnabled(!txtIPTC[43]->text().isEmpty());
    lblLink[1]->setEnabled(!txtIPTC[44]->text().isEmpty());
    lblLink[0]->setEnabled(!txtIPTC[49]->text().isEmpty());
    // 12. The IPTC Core fields; the code fields show in their views.
    const std::pair<int, const char*> core[] = {
        {47, "CoreSubjectCode"}, {51, "CoreIntellectualGenre"}, {52, "CoreScene"}, {53, "CoreLocation"}, {57, "CoreCountryCode"},
    };
    for (const auto& [field, name] : core) {
        txtIPTC[field]->setText(column(QLatin1String(name)));
        if (field == 47 || field == 51 || field == 52)
            DisplayNewsCodes(field);
    }
    for (int i = 47; i <= 67; ++i)
        SetControlTag(txtIPTC[i], clear);
    // 13. The user-defined XMP fields.
    for (int k = 1; k <= 30; ++k) {
        const QString value = column(QStringLiteral("XMPCustomized%1").arg(k));
        if (!value.isEmpty())
            txtIPTC[100 + k]->setText(value);
        SetControlTag(txtIPTC[100 + k], clear);
    }
    // Mirroring is off while the window loads: the twins of the IIM fields on the other panels
    // are given the template's values here, so that every panel shows the template.
    for (int i = 0; i < IimFieldCount; ++i)
        for (qint16 twin : FieldAt(i).MirroredFields)
            if (twin >= 0)
                txtIPTC[twin]->setText(txtIPTC[i]->text());
}

// ---- image mode ----

void frmEditIPTC::LoadCatalogueRow()
{
    setWindowTitle(Text("EditMetadata") + QStringLiteral(" - ") + EditedImageFile);
    rtfTemplateVariables->hide();
    SqlResult result;
    DbHandle db = OpenDatabaseReporting(CatalogueDbPath, result);
    bool read = false;
    if (db) {
        read = ExecuteReporting(db.get(),
                                QStringLiteral("select * from Images where (Folder=") + SqlQuoted(EditedImageFolder) +
                                    QStringLiteral(") and (File=") + SqlQuoted(EditedImageFile) + QStringLiteral(");"),
                                result, QStringLiteral("Cannot get data"));
        SQLITE_CloseDB(db);
    }
    for (int i = 0; i < IimFieldCount; ++i) {
        SetSpellingTooltip(i);
        if (!read || result.ResultRowCount < 1)
            continue;
        const QString value = Cell(result, FieldAt(i).ImagesColumn);
        if (!value.isEmpty())
            txtIPTC[i]->setText(value);
    }
}

void frmEditIPTC::ReadImageFile()
{
    const qsizetype dot = EditedImageFile.lastIndexOf(u'.');
    FileExtensionAsFound = dot < 0 ? QString() : EditedImageFile.mid(dot + 1);
    FileExtension = FileExtensionAsFound.toUpper();
    FileBaseName = dot < 0 ? QString() : EditedImageFile.left(dot);
    ImageMetadata& metadata = CurrentImageMetadata();
    {
        // Opening the editor is no access of the file: a save that keeps the file's times keeps
        // the access time it had before.
        const AccessTimeKept accessTime(EditedImageFolder + EditedImageFile);
        // Taken before the read: a write that comes during it then counts as a change at the save.
        knownFile_ = ReadingOf(EditedImageFolder + EditedImageFile);
        ReadImageMetadata(EditedImageFolder + EditedImageFile, metadata);
    }
    // Only JPEG content is ever written.
    if (metadata.SupportIptcValue != QLatin1String("1")) {
        WithholdSave();
        setWindowTitle(windowTitle() + QStringLiteral(" [") + Text("ReadOnly") + u']');
        metadata.ReadOnlyMetadata = true;
        chkReadOnlyMetadata->setEnabled(false);
    }
}

// ---- the lists and the date ----

void frmEditIPTC::PutKeywordsInList()
{
    lstKeywords->clear();
    QStringList subjectTerms;
    if (AddSubjectTermsInKeywords)
        for (int i = 0; i < lstAddSubjectTermsInKeywords->count(); ++i)
            subjectTerms << lstAddSubjectTermsInKeywords->item(i)->text();
    QStringList kept;
    for (const QString& keyword : ListPieces(txtIPTC[6]->text(), true))
        if (!kept.contains(keyword) && !subjectTerms.contains(keyword))
            kept << keyword;
    lstKeywords->addItems(kept);
    UpdateKeywordsField();
}

void frmEditIPTC::PutSupplementalCategoriesInList()
{
    lstSupplementalCategories->clear();
    lstSupplementalCategories->addItems(ListPieces(txtIPTC[4]->text(), true));
}

void frmEditIPTC::FormatDateCreated() { FormatDateCreatedFrom(CurrentImageMetadata().XmpFound); }

void frmEditIPTC::FormatDateCreatedFrom(bool xmpForm)
{
    const QString text = txtIPTC[13]->text();
    QStringView year, month, day;
    if (xmpForm && text.size() == 10) {
        year = QStringView(text).mid(0, 4);
        month = QStringView(text).mid(5, 2);
        day = QStringView(text).mid(8, 2);
    } else if (!xmpForm && text.size() == 8 && AllDigits(text)) {
        year = QStringView(text).mid(0, 4);
        month = QStringView(text).mid(4, 2);
        day = QStringView(text).mid(6, 2);
    } else {
        return;
    }
    if (!AllDigits(year) || !AllDigits(month) || !AllDigits(day))
        return;
    const QDate date(year.toInt(), month.toInt(), day.toInt());
    if (!date.isValid())
        return;
    const QString shown = Clock::instance().shortDateText(date);
    for (int i : {13, 50, 65})
        txtIPTC[i]->setText(shown);
}

// ---- the custom dataset rows ----

void frmEditIPTC::txtIndexCustomized_Change(int Index)
{
    lblCustomized[Index]->setText(Text("Field"));
    SetBackground(txtIndexCustomized[Index], QPalette::Base);
    const QString number = txtIndexCustomized[Index]->text();
    if (number.isEmpty()) {
        // The save drops a row without a number: said at once, not when the box is left. The
        // load's own filling is no such edit.
        if (!FormLoading)
            SetStatusText(lblStatus, Txt(QStringLiteral("Messages/RemoveCustomizedField")), QColor(255, 0, 0));
        return;
    }
    if (isVisible())
        lblStatus->clear();
    for (int j = 0; j < CustomizedFieldCount; ++j) {
        if (CustomizedFieldNumbers[size_t(j)] == number) {
            lblCustomized[Index]->setText(CustomizedFieldLabels[size_t(j)]);
            SetBackground(txtIndexCustomized[Index], QPalette::Button);
            return;
        }
    }
}

void frmEditIPTC::txtCustomized_Change(int Index)
{
    EnableSpellButton(cmdSpellCheckerCustomized[Index],
                      !txtCustomized[Index]->text().isEmpty() && !txtCustomized[Index]->holdsLongText());
}
