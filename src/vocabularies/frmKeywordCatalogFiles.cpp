// The keyword catalogue window's catalogue files: the choice at load, opening, the list of
// catalogues, switching, creating, compacting and removing.
#include <QFile>
#include <QFileInfo>
#include <QTextEdit>

#include "common/KeywordCatalogFlags.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "platform/UiServices.h"
#include "vocabularies/KeywordCatalogFiles.h"
#include "vocabularies/frmKeywordCatalog.h"
#include "widgets/ClickLabel.h"

namespace {

const QColor Red(255, 0, 0);

// Joins the catalogue folder and a file name with '/', so KCFolderPath must already be set
// (chooseCatalogAtLoad sets it first). For example, folder "K" and file "A.db" give "K/A.db".
QString CatalogPath(const QString& file) { return KCFolderPath + QLatin1Char('/') + file; }

// Stores only the file name, not the full path, under Configuration/KCDatabase. It is called after
// each switch to another catalogue and after each new one is created.
void WriteCurrentCatalogSetting()
{
    WriteTextSetting(QStringLiteral("Configuration"), QStringLiteral("KCDatabase"), KCDatabaseFile);
}

// Names the current KCDatabaseFile, so callers warn before they replace it with the default file.
void WarnUnknownCatalog()
{
    ShowMessage(Txt(QStringLiteral("Messages/UnknownCatalog")) + QLatin1String(":\r\n") + CatalogPath(KCDatabaseFile),
                MsgIcon::Warning);
}

} // namespace

void frmKeywordCatalog::closeCatalog()
{
    SQLITE_CloseDB(KCDatabaseHandle);
}

// The message names the file without its folder. The engine's own text comes from the failed
// SQLITE_OpenDB call.
void frmKeywordCatalog::reportCannotOpen(const QString& engineText)
{
    ReportDbError(QLatin1String("Cannot open '") + KCDatabaseFile + QLatin1Char('\''), engineText);
}

// Returns false only when the catalogue folder is missing. If the chosen file and the default are
// both missing, it still returns true but opens nothing and turns on edit mode. Cases: an empty
// setting goes straight to the default; a stored file that is missing is warned about and replaced
// by the default; a missing default is warned about once, at the second check.
bool frmKeywordCatalog::chooseCatalogAtLoad()
{
    // The folder comes first because every CatalogPath call below depends on it.
    KCFolderPath = KeywordCatalogFolder(ProgramPaths::programFolder());
    if (!QFileInfo(KCFolderPath).isDir()) {
        Beep();
        ShowMessage(Txt(QStringLiteral("Interface/UnknownFolder")) + QLatin1String(":\r\n") + KCFolderPath,
                    MsgIcon::Error);
        return false;
    }
    ReadKCDatabaseSetting();
    const QString defaultFile = QLatin1String(DefaultKeywordCatalogFile);
    // The default file is checked once below: a warning for it here would only repeat that one.
    if (KCDatabaseFile.isEmpty()) {
        KCDatabaseFile = defaultFile;
    } else if (!QFileInfo::exists(CatalogPath(KCDatabaseFile))) {
        // For example, a stored "Old.db" that no longer exists is named in the warning, and then
        // the default takes its place.
        if (KCDatabaseFile != defaultFile)
            WarnUnknownCatalog();
        KCDatabaseFile = defaultFile;
    }
    if (QFileInfo::exists(CatalogPath(KCDatabaseFile))) {
        openAndLoadRoot();
    } else {
        // No handle is opened in this case, so the catalogue tree stays empty.
        WarnUnknownCatalog();
        KCEditMode = true;
    }
    return true;
}

// The title is set before the tree is reset because resetTreeToRoot labels the root node with
// KCDatabaseTitle.
void frmKeywordCatalog::OpenKCDatabase()
{
    KCDatabaseTitle = KeywordCatalogTitle(KCDatabaseFile);
    // Hits name paths of the catalogue open before, or of paths a move has just rewritten.
    dropHitList();
    resetTreeToRoot();
    // Closing and opening run straight on: nothing else may find the handle in between.
    closeCatalog();
    QString error;
    // On failure the handle stays null and the error is reported. By then the tree already shows a
    // bare root under the new title.
    KCDatabaseHandle = SQLITE_OpenDB(CatalogPath(KCDatabaseFile), error, DbOpenMode::ReadWrite);
    if (!KCDatabaseHandle)
        reportCannotOpen(error);
}

// WorkNode and PressedNode are cleared before clear() because clear() deletes every item and would
// leave them dangling. The new root gets tag "." and key "R". It comes back unchecked, so callers
// check it and expand it to load the top level.
QTreeWidgetItem* frmKeywordCatalog::resetTreeToRoot()
{
    WorkNode = nullptr;
    PressedNode = nullptr;
    treeTerms->clear();
    QTreeWidgetItem* root = addNode(nullptr, KCDatabaseTitle, QStringLiteral("."));
    root->setData(0, Qt::UserRole, QStringLiteral("R"));
    QFont bold = root->font(0);
    bold.setBold(true);
    root->setFont(0, bold);
    root->setExpanded(true);
    root->setSelected(false);
    WorkNode = root;
    return root;
}

// Checking the root before ExpandNode is what makes ExpandNode load the top-level terms, instead
// of dropping them.
void frmKeywordCatalog::openAndLoadRoot()
{
    OpenKCDatabase();
    QTreeWidgetItem* root = RootNode();
    SetChecked(root, true);
    ExpandNode(root);
}

// Rebuilds the list from the files in the folder. The current file is matched without regard to
// case, so "terms.db" still marks the entry "Terms". Every entry is first set unchecked so that it
// shows a check box.
void frmKeywordCatalog::SetKCDatabases()
{
    treeDatabase->clear();
    for (const QString& file : KeywordCatalogFiles(KCFolderPath)) {
        auto* node = new QTreeWidgetItem(treeDatabase, QStringList(KeywordCatalogTitle(file)));
        SetChecked(node, false);
        if (file.compare(KCDatabaseFile, Qt::CaseInsensitive) == 0) {
            SetChecked(node, true);
            node->setSelected(true);
            treeDatabase->scrollToItem(node);
        }
    }
}

// Entries whose text differs are unchecked and all entries are deselected; then the clicked one is
// checked. Its file name is rebuilt as the title plus ".db", it is opened, and it is saved as the
// setting.
void frmKeywordCatalog::treeDatabase_NodeCheck(QTreeWidgetItem* Node)
{
    if (!Node)
        return;
    for (int i = 0; i < treeDatabase->topLevelItemCount(); ++i) {
        QTreeWidgetItem* other = treeDatabase->topLevelItem(i);
        if (other->text(0) != Node->text(0))
            SetChecked(other, false);
        other->setSelected(false);
    }
    SetChecked(Node, true);
    Node->setSelected(true);
    KCDatabaseFile = Node->text(0) + QLatin1String(".db");
    openAndLoadRoot();
    WriteCurrentCatalogSetting();
}

// A cancelled input box gives an empty name, which returns silently under CatalogNameCheck::Empty.
// The titles in the list serve for the duplicate check.
void frmKeywordCatalog::lblNewDB_Click()
{
    setStatus(QString(), Red);
    const std::optional<QString> answer =
        UiServices::instance().inputBox(MessageTitle(), lblNewDB->text(), QString());
    const QString name = answer ? answer->trimmed() : QString();
    QStringList titles;
    for (int i = 0; i < treeDatabase->topLevelItemCount(); ++i)
        titles << treeDatabase->topLevelItem(i)->text(0);
    switch (CheckNewCatalogName(name, titles)) {
    case CatalogNameCheck::Empty:
        return;
    case CatalogNameCheck::ForbiddenChars:
        Beep();
        setStatus(Txt(QStringLiteral("Messages/ForbiddenChars")), Red);
        return;
    case CatalogNameCheck::AlreadyInList:
        setStatus(Txt(QStringLiteral("Messages/AlreadyInList")), Red);
        Beep();
        return;
    case CatalogNameCheck::Ok:
        break;
    }
    // The current catalogue is closed before the new file is created. If creation fails, no
    // catalogue is open while KCDatabaseFile already names the new one.
    closeCatalog();
    KCDatabaseFile = name + QLatin1String(".db");
    QString error;
    KCDatabaseHandle = SQLITE_OpenDB(CatalogPath(KCDatabaseFile), error, DbOpenMode::Create);
    if (!KCDatabaseHandle) {
        reportCannotOpen(error);
        return;
    }
    SqlResult result;
    // The Terms table must exist before its indexes. A failure here or at IndexPath stops the
    // method, but a failure at IndexTerm is only reported and the method goes on.
    if (!ExecuteReporting(KCDatabaseHandle.get(), QLatin1String(CreateTermsTable), result,
                          QStringLiteral("Cannot create table Terms")))
        return;
    if (!ExecuteReporting(KCDatabaseHandle.get(), QLatin1String(CreateIndexPath), result,
                          QStringLiteral("Cannot create index IndexPath")))
        return;
    ExecuteReporting(KCDatabaseHandle.get(), QLatin1String(CreateIndexTerm), result,
                     QStringLiteral("Cannot create index IndexTerm"));
    // The new catalogue becomes the only checked one.
    for (int i = 0; i < treeDatabase->topLevelItemCount(); ++i) {
        SetChecked(treeDatabase->topLevelItem(i), false);
        treeDatabase->topLevelItem(i)->setSelected(false);
    }
    // The new entry is added at the end of the list, not in order, until SetKCDatabases rebuilds
    // the list.
    auto* node = new QTreeWidgetItem(treeDatabase, QStringList(name));
    SetChecked(node, true);
    node->setSelected(true);
    // OpenKCDatabase closes the handle it was just given and reopens the same file, so the tree
    // starts from an empty root.
    openAndLoadRoot();
    WriteCurrentCatalogSetting();
}

// After a yes, runs VACUUM on the open catalogue, whatever entry is selected in the list.
void frmKeywordCatalog::lblCompactDB_Click()
{
    if (ShowMessage(lblCompactDB->text() + QLatin1String(":\r\n") + KCDatabaseTitle, MsgIcon::Question,
                    MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    SqlResult result;
    ExecuteReporting(KCDatabaseHandle.get(), QStringLiteral("vacuum;"), result, QStringLiteral("Cannot run VACUUM"));
}

// Acts on the first selected list entry. If that entry is the open catalogue, it is closed while
// KCDatabaseFile keeps its name, so the rebuilt list then checks no entry.
void frmKeywordCatalog::lblRemoveDB_Click()
{
    setStatus(StatusText(), Red);
    const QList<QTreeWidgetItem*> selected = treeDatabase->selectedItems();
    if (selected.isEmpty()) {
        setStatus(Txt(QStringLiteral("Interface/SelectKeywordCatalog")), Red);
        return;
    }
    const QString title = selected.first()->text(0);
    if (ShowMessage(lblRemoveDB->text() + QLatin1String(":\r\n") + title, MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    const QString file = title + QLatin1String(".db");
    // Only the catalogue being removed is closed; another one stays open and usable.
    if (file.compare(KCDatabaseFile, Qt::CaseInsensitive) == 0)
        closeCatalog();
    QFile::remove(CatalogPath(file));
    // Rebuilding from the folder drops the deleted file's entry.
    SetKCDatabases();
}
