// The two tools of the word analysis that work on its list: marking the words the spelling
// checker does not know, and building a keyword catalogue whose top level holds the words.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>

#include "catalogue/SqliteAccess.h"
#include "common/KeywordCatalogFlags.h"
#include "common/LanguageTexts.h"
#include "common/ListOrder.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "common/SpellChecking.h"
#include "common/TextHelpers.h"
#include "localisation/SpellingLanguage.h"
#include "platform/UiServices.h"
#include "tools/ResultToolsHost.h"
#include "tools/frmStatistics.h"
#include "vocabularies/KeywordCatalogFiles.h"
#include "vocabularies/frmKeywordCatalog.h"
#include "widgets/ClickLabel.h"
#include "widgets/DialogKit.h"

namespace {

// Used for the status texts of failures and for the marked words.
const QColor Red(255, 0, 0);

// The icon is built once, on the first call, from the application's style; with no style it is an
// empty icon.
QIcon UnknownWordIcon()
{
    static const QIcon icon = [] {
        QStyle* style = QApplication::style();
        return style ? style->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon();
    }();
    return icon;
}

// Marks the entry in the full list itself, so the marks stay there after list 1 is shown or
// rebuilt.
void MarkUnknown(QTreeWidgetItem* entry)
{
    entry->setForeground(frmStatistics::ColWord, Red);
    entry->setForeground(frmStatistics::ColCount, Red);
    entry->setIcon(frmStatistics::ColWord, UnknownWordIcon());
}

} // namespace

// List 1 is rebuilt on each click. Without a spell engine the status reports it, the checker is
// flagged unavailable, and list 1 stays empty with its checkbox disabled. The copies come from
// clone, so they stay WordItem entries and sort by count as the full list does; list 1 is then
// sorted by its own column and order.
void frmStatistics::lblUnknownWords_Click()
{
    QTreeWidget* unknown = lvWords[1];
    unknown->clear();
    chkDisplayUnknownOnly->setEnabled(false);
    const std::shared_ptr<SpellEngine> engine = CurrentSpellEngine();
    if (!engine) {
        setStatus(Txt(QStringLiteral("Messages/WordNotInstalled")), Red);
        SpellCheckerAvailable = false;
        return;
    }
    WaitCursor wait;
    const QTreeWidget* all = lvWords[0];
    QList<QTreeWidgetItem*> copies;
    for (int i = 0; i < all->topLevelItemCount(); ++i) {
        QTreeWidgetItem* entry = all->topLevelItem(i);
        if (engine->isKnown(entry->text(ColWord)))
            continue;
        MarkUnknown(entry);
        // The copy is made after marking, so it carries the red text and the icon.
        QTreeWidgetItem* copy = entry->clone();
        copies << copy;
    }
    unknown->addTopLevelItems(copies);
    unknown->sortItems(sortColumn_[1], sortOrder_[1]);
    applySortMark(1);
    chkDisplayUnknownOnly->setEnabled(true);
}

// The question is asked again while the name has forbidden characters; an empty name ends the
// command. A name that matches an existing catalogue title, letter case ignored, leads to an
// overwrite question. After the build the catalogue window is opened in edit mode and this window
// closes.
void frmStatistics::lblBuildKeywordCatalog_Click()
{
    QString name;
    QString existing; // the file of that name, letter case ignored
    for (;;) {
        // The folder is computed again and checked on each pass, before the name is asked for.
        KCFolderPath = KeywordCatalogFolder(ProgramPaths::programFolder());
        if (!QFileInfo(KCFolderPath).isDir()) {
            Beep();
            ShowMessage(Txt(QStringLiteral("Interface/UnknownFolder")) + QStringLiteral(":\r\n") + KCFolderPath,
                        MsgIcon::Error);
            return;
        }
        const std::optional<QString> answer =
            UiServices::instance().inputBox(MessageTitle(), Txt(QStringLiteral("Interface/BuildKeywordCatalog")));
        // A cancelled box counts as an empty answer.
        name = answer ? TrimBlanks(*answer) : QString();
        QStringList files = KeywordCatalogFiles(KCFolderPath);
        QStringList titles;
        for (const QString& file : files)
            titles << KeywordCatalogTitle(file);
        const CatalogNameCheck check = CheckNewCatalogName(name, titles);
        if (check == CatalogNameCheck::Empty)
            return;
        if (check == CatalogNameCheck::ForbiddenChars) {
            Beep();
            setStatus(Txt(QStringLiteral("Messages/ForbiddenChars")), Red);
            continue;
        }
        // existing takes the file whose title matches; when several match, the last one wins.
        if (check == CatalogNameCheck::AlreadyInList) {
            for (qsizetype i = 0; i < titles.size(); ++i)
                if (titles[i].compare(name, Qt::CaseInsensitive) == 0)
                    existing = files[i];
        }
        break;
    }

    if (!existing.isEmpty()) {
        setStatus(Txt(QStringLiteral("Messages/AlreadyExists")), Red);
        Beep();
        const MsgResult answer = ShowMessage(Txt(QStringLiteral("Messages/OverwriteKeywordCatalog")) +
                                                 QStringLiteral("\r\n") + name + QStringLiteral(".db"),
                                             MsgIcon::Question, MsgButtons::YesNo);
        if (answer != MsgResult::Yes)
            return;
        // The catalogue window lets go of the file before it goes, and shows the new one after.
        if (frmKeywordCatalog::instance() && KCDatabaseFile.compare(existing, Qt::CaseInsensitive) == 0)
            SQLITE_CloseDB(KCDatabaseHandle);
        // The old file is removed before the new one of the same name is created.
        QFile::remove(KCFolderPath + u'/' + existing);
    }

    WaitCursor wait;
    // The words come from the visible list and are sorted in the program's text order, whatever
    // the list's own order.
    QStringList words = ListedWords(!lvWords[0]->isHidden() ? 0 : 1);
    SortListTexts(words);
    // The catalogue window is opened whatever this returns; failures have already been shown in
    // boxes.
    BuildKeywordCatalog(KCFolderPath + u'/' + name + QStringLiteral(".db"), words);

    KCEditMode = true;
    KCSearchMode = false;
    // Read before Open; a window that was already open reopens its catalogue so that it shows the
    // new file.
    const bool windowOpen = frmKeywordCatalog::instance() != nullptr;
    frmKeywordCatalog::Open(KeywordCatalogOpener::WordAnalysis, ResultTools().owner);
    if (windowOpen)
        frmKeywordCatalog::ReopenCatalog();
    StatisticsOpen = false;
    close();
}

// The Terms table is created, every word is inserted as a term under the path '.' in one
// transaction, then the two indexes are built. A failure to create the table or the path index
// returns false; a failure on the term index is only reported.
bool BuildKeywordCatalog(const QString& path, const QStringList& words)
{
    const QString fileName = QFileInfo(path).fileName();
    // Its own connection: the catalogue window keeps its handle for its own catalogue.
    SqlResult result;
    QString openError;
    DbHandle db = SQLITE_OpenDB(path, openError, DbOpenMode::Create);
    if (!db) {
        ReportDbError(QStringLiteral("Cannot open '") + fileName + u'\'', openError);
        return false;
    }
    if (!ExecuteReporting(db.get(), QLatin1String(CreateTermsTable), result, QStringLiteral("Cannot create table Terms")))
        return false;
    const bool begun = ExecuteReporting(db.get(), QStringLiteral("begin transaction ADDTERMS;"), result,
                                        QStringLiteral("Cannot begin transaction ADDTERMS in '") + fileName + u'\'');
    if (begun) {
        // The boxes wait until the transaction has ended: its locks must not wait on a box.
        HeldFailureBoxes boxes;
        // Starts as Done, so an empty word list still commits its empty transaction.
        HeldFailureBoxes::Outcome outcome = HeldFailureBoxes::Outcome::Done;
        for (const QString& word : words) {
            // Each word is quoted by SqlQuoted before it goes into the statement.
            outcome = boxes.execute(db.get(),
                                    QStringLiteral("insert into Terms (Path,Term) values('.',") + SqlQuoted(word) +
                                        QStringLiteral(");"),
                                    result, QStringLiteral("Cannot insert into table Terms"));
            if (outcome != HeldFailureBoxes::Outcome::Done)
                break;
        }
        // The words up to a refused one are kept, unless the refusal ended the transaction.
        if (outcome != HeldFailureBoxes::Outcome::Ended)
            boxes.commit(db.get(), QStringLiteral("end transaction ADDTERMS;"), result,
                         QStringLiteral("Cannot end transaction ADDTERMS in '") + fileName + u'\'');
    }
    if (!ExecuteReporting(db.get(), QLatin1String(CreateIndexPath), result, QStringLiteral("Cannot create index IndexPath")))
        return false;
    ExecuteReporting(db.get(), QLatin1String(CreateIndexTerm), result, QStringLiteral("Cannot create index IndexTerm"));
    // The new file is recorded in the Configuration setting as the catalogue in use before the
    // connection closes.
    KCDatabaseFile = fileName;
    WriteTextSetting(QStringLiteral("Configuration"), QStringLiteral("KCDatabase"), KCDatabaseFile);
    SQLITE_CloseDB(db);
    return true;
}
