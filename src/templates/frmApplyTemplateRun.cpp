// The batch run of the applier: OK asks, then walks its own copy of the result, applying the
// template in use to each JPEG file through the engine and updating the file's catalogue row;
// Stop (or closing the window) ends it after the current image, and a click given during the run
// never starts another. The run holds the BusyGuard, so searches, scans and the editor wait until
// it ends, and opens its own two connections.
#include "templates/frmApplyTemplate.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

#include "catalogue/FolderScan.h"
#include "catalogue/SqliteAccess.h"
#include "catalogue/TemplateStore.h"
#include "common/BusyGuard.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "editor/EditorSaveStatements.h"
#include "formats/CustomDatasetNumber.h"
#include "formats/XmlDocument.h"
#include "localisation/ControlledVocabularies.h"
#include "platform/ThumbStore.h"
#include "platform/UiServices.h"
#include "search/SearchCatalogue.h"
#include "vocabularies/NewsCodes.h"
#include "widgets/DialogKit.h"

namespace {

constexpr int PreviewLeft = 4995, PreviewTop = 3390;

// A file the run can open: an ordinary file whose name does not start with "." (hidden).
bool FileToProcess(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.fileName().startsWith(u'.');
}

} // namespace

void frmApplyTemplate::cmdOK_Click()
{
    if (running_ || BusyGuard::refuseIfBusy())
        return;
    // 1.-3.
    lProcessedImages = 0;
    lblStatus->clear();
    lstNotProcessed->clear();
    lblProcessed->setVisible(true);
    writeSettings();
    if (!confirmed())
        return;
    // The run walks the result as it is now, whatever the main window shows meanwhile.
    const ResultSet& results = CurrentSearch().results;
    const QStringList folders = results.ResultFolders.mid(0, results.ResultCount);
    const QStringList files = results.ResultFiles.mid(0, results.ResultCount);
    {
        BusyGuard busy;
        // 4.
        running_ = true;
        FlagCancelProcess = false;
        cmdOK->setEnabled(false);
        cmdOK->setVisible(false);
        cmdCancelProcess->setVisible(true);
        ProgressBar1->setRange(0, int(files.size()));
        lblMax->setText(QString::number(files.size()));
        run(folders, files);
        // A click given while the last file was worked has waited for the run to yield. It is
        // taken now, while Stop still stands where OK comes back: it meets the Stop the user
        // clicked, never an OK that would apply the template a second time.
        QCoreApplication::processEvents();
        closingSteps();
    }
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        close();
    }
}

bool frmApplyTemplate::confirmed()
{
    if (!chkConfirmProcess->isChecked())
        return true;
    static const char* const questions[] = {"Interface/FillEmptyFields", "Interface/FillByNonEmptyFields",
                                            "Interface/FillAllFields"};
    const int mode = std::clamp(optKeepOriginalIPTC.value(), 0, 2);
    return ShowMessage(Txt(QLatin1String(questions[mode])), MsgIcon::Warning, MsgButtons::YesNo) == MsgResult::Yes;
}

void frmApplyTemplate::cmdCancelProcess_Click() { FlagCancelProcess = true; }

void frmApplyTemplate::run(const QStringList& folders, const QStringList& files)
{
    // 5.-7. Both connections are the run's own, closed when it ends.
    catalogueLocked_ = false;
    rowsNotUpdated_ = 0;
    SqlResult r;
    DbHandle templates = OpenDatabaseReporting(ProgramPaths::templatesDbPath(), r);
    if (!templates)
        return;
    DbHandle catalogue = OpenDatabaseReporting(CatalogueDbPath, r);
    if (!catalogue)
        return;
    const std::optional<TemplateInUse> inUse = ReadTemplateInUse(templates.get());
    if (!inUse)
        return;
    if (!inUse->found) {
        // Put out of use since the window showed it: the window says so, and OK stays off.
        showTemplate(*inUse);
        return;
    }
    TemplateRow = inUse->row;
    // 8.-10.
    fillTemplateLists(*inUse);
    if (!XmlParserAvailable()) {
        Beep();
        ShowMessage(QStringLiteral("parser MSXML v. 6.0 not installed"), MsgIcon::Error);
        return;
    }
    options_ = RewriteOptionsFromSettings();
    warnSkippedCustomValues(*inUse);
    // 11.-12.
    lblCurrent->setText(QStringLiteral("0"));
    lblCurrent->setVisible(true);
    for (qsizetype b = 1; b <= files.size(); ++b) {
        QCoreApplication::processEvents();
        if (FlagCancelProcess || BusyGuard::stopRequested())
            break;
        ProgressBar1->setValue(int(b));
        lblCurrent->setText(QString::number(b));
        ProgressBar1->repaint();
        lblCurrent->repaint();
        f = files[b - 1];
        d = folders[b - 1];
        lblStatus->setText(f);
        if (!FileToProcess(d + f)) {
            // Gone since the search, or hidden: the user sees it was left out.
            listNotProcessed(d + f, QString());
            continue;
        }
        ProcessIPTC(d + f, d + f);
        if (lReturn == 1)
            updateCatalogueRow(catalogue.get());
        else
            listNotProcessed(d + f, refusal_);
    }
    runBuffer_ = QByteArray();
    lblCurrent->setVisible(false);
}

void frmApplyTemplate::fillTemplateLists(const TemplateInUse& columns)
{
    lists_ = TemplateLists();
    lists_.supplementalCategories = SplitTemplateList(columns.column(QStringLiteral("SupplementalCategory")));
    lists_.keywords = SplitTemplateList(columns.column(QStringLiteral("Keywords")));
    const QString codes = columns.column(QStringLiteral("CoreSubjectCode"));
    if (codes.isEmpty() || !AddSubjectTermsInKeywords)
        return;
    EnsureControlledVocabularies();
    if (SubjectCodeRoot.isNull())
        return;
    QList<SubjectTopic> topics;
    for (const NewsCodeTopic& topic : ReadNewsCodeTopics(SubjectCodeRoot, false))
        topics.append({topic.code, topic.name});
    lists_.keywords << SubjectTermsForCodes(codes, topics);
}

void frmApplyTemplate::warnSkippedCustomValues(const TemplateInUse& columns)
{
    // Named once for the run rather than once per image.
    QStringList lines;
    for (int i = 1; i <= CustomDatasetSlotCount; ++i) {
        const QString t = columns.column(QStringLiteral("Customized") + QString::number(i));
        const qsizetype slash = t.indexOf(u'/');
        if (slash < 0)
            continue;
        const QString number = t.left(slash);
        if (!AllowedCustomDatasetNumber(number))
            lines << CustomNumberRefusal(CustomNumberCheck::Forbidden, number);
    }
    if (!lines.isEmpty())
        ShowMessage(lines.join(QStringLiteral("\r\n")), MsgIcon::Warning);
}

void frmApplyTemplate::ProcessIPTC(const QString& sFileIN, const QString& sFileOUT)
{
    Q_UNUSED(sFileOUT); // the engine writes the file in place, through a temporary file
    const auto mode = static_cast<TemplateApplyMode>(std::clamp(optKeepOriginalIPTC.value(), 0, 2));
    const TemplateKeywordOptions keywordOptions{chkAddKeywords->isChecked(), chkRemoveKeywords->isChecked()};
    const TemplateApplyResult result =
        ApplyTemplateToFile(sFileIN, TemplateRow, mode, keywordOptions, lists_, options_, Metadata, &runBuffer_);
    lReturn = result.written ? 1 : 0;
    refusal_ = result.reason;
    if (!result.written)
        return;
    ++lProcessedImages;
    showWritten(sFileIN);
}

void frmApplyTemplate::listNotProcessed(const QString& path, const QString& reason)
{
    // The reason stands under the path, wrapped to the list's width: a photographer reads why
    // without hovering or scrolling sideways. The tooltip holds both, for a list too short.
    auto* item = new QListWidgetItem(reason.isEmpty() ? path : path + u'\n' + reason, lstNotProcessed);
    item->setToolTip(item->text());
}

void frmApplyTemplate::showWritten(const QString& path)
{
    if (!options_.createThumbnails)
        return;
    const QImage thumbnail = ThumbStore::readImage(path);
    if (thumbnail.isNull())
        return;
    const QSize box = StretchImageThumb(thumbnail.size() * TwipsPerPixel);
    PlaceTwips(imgDest, PreviewLeft, PreviewTop, box.width(), box.height());
    imgDest->setPixmap(QPixmap::fromImage(thumbnail));
    imgDest->repaint();
}

void frmApplyTemplate::updateCatalogueRow(sqlite3* catalogue)
{
    // A failure has its box and the run goes on: the file stays written. A catalogue that another
    // workstation keeps locked is not asked again for the rest of the run: every file would wait
    // for it and show the same box.
    if (catalogueLocked_) {
        ++rowsNotUpdated_;
        return;
    }
    // The values written are not read again: let go of before the file is, a value of megabytes
    // among them.
    Metadata = ImageMetadata();
    // The row takes the file as a scan would store it, as the editor's Save stores it: its values
    // bound, not quoted into the statement, so that a value of megabytes is neither copied into
    // its text nor parsed by the engine.
    std::optional<QStringList> row = RescannedJpegRow(d, f);
    if (!row)
        return;
    BoundStatement update = ImagesRowUpdate(*row, CatalogueRevisionNow());
    row.reset();
    SqlResult r;
    const qint16 code = SQLITE_ExecuteBoundDB(catalogue, update.sql, std::move(update.values), r);
    if (code == 0)
        return;
    ReportDbError(QStringLiteral("Cannot set data"), r.DbErrorText);
    ++rowsNotUpdated_;
    catalogueLocked_ = IsLockFailure(code);
}

void frmApplyTemplate::closingSteps()
{
    ProgressBar1->setValue(0);
    lblStatus->setText(Txt(QStringLiteral("Interface/CountProcessedImages"))
                           .replace(u'#', QString::number(lProcessedImages)));
    lblProcessed->setVisible(false);
    cmdOK->setVisible(true);
    cmdCancelProcess->setVisible(false);
    const QString exit = Txt(QStringLiteral("Interface/Exit"));
    cmdCancel->setText(exit.isEmpty() ? QStringLiteral("Exit") : exit);
    running_ = false;
    enableOK();
    // The count of images processed counts the files written: the rows that kept their old
    // values are told apart, or a search would seem to lose the run's values.
    if (rowsNotUpdated_ > 0)
        ShowMessage(TxtWithLineBreaks(QStringLiteral("Messages/RowsNotUpdated"))
                        .replace(u'#', QString::number(rowsNotUpdated_)),
                    MsgIcon::Warning);
}
