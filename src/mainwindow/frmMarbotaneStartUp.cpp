// The start-up of the program, which is the load handler of the main window: version and
// caption, the fixed tables, the settings file section by section into the variables and the
// controls, the language menu and file, then the catalogue: found, or created when none was
// ever chosen, prepared and counted. Each step stands on its own; only the database steps test
// their results.
#include "mainwindow/frmMarbotane.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "catalogue/CatalogueCheck.h"
#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "common/SpellChecking.h"
#include "common/TextHelpers.h"
#include "localisation/LanguageFile.h"
#include "mainwindow/CatalogueWindowLink.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/ResultsPage.h"
#include "platform/ProfileFile.h"
#include "platform/SystemVersion.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "search/UnicodeSqlFunctions.h"
#include "tools/frmStatistics.h"
#include "widgets/ClickLabel.h"
#include "widgets/TwipsLayout.h"

namespace {


// The language files of the menu: names ending in ".xml" in any case, sorted by name without
// regard to case, the English file left out (it has item 0), at most ten.
QStringList LanguageMenuNames(const QString& folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    QStringList names;
    for (const QString& file : files) {
        if (!file.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
            continue;
        if (file.compare(QStringLiteral("English.xml"), Qt::CaseInsensitive) == 0)
            continue;
        names << file.left(file.size() - 4);
        if (names.size() == 10)
            break;
    }
    return names;
}

bool IsWholeNumber(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    return whole.match(text).hasMatch();
}

} // namespace

void frmMarbotane::Form_Load()
{
    loading_ = true;
    // Every catalogue connection of the run, from the first one on, gets the letter-case
    // functions that a case-insensitive search needs.
    InstallUnicodeSqlFunctions();

    // 1. Values of the first-activation period and the thumbnail sizes.
    FirstActivation = true;
    ThumbnailMaxPixels = 420;
    ThumbWidth = 1800;
    ThumbHeight = 1200;
    EditRequested = false;

    // 2. The hand-over to a running instance happens in main(), before any setting is read.

    // 3.-4. Flags, version text and caption.
    SpellCheckerAvailable = true;
    StatisticsOpen = false;
    setWindowTitle(MessageTitle());

    // 5. The paths follow from the program folder (ProgramPaths).

    // 6. The two rounded buttons.
    ApplyRoundedWindow(cmdSearch);
    ApplyRoundedWindow(cmdStatistics);

    // 7. Mac Roman tables, counters, the grey translation label.
    InitMacToAnsiTable();
    InitAnsiToMacTable();
    lblCount->setText(QStringLiteral("0"));
    FitLabelToCaption(lblCount);
    lblFound->setText(QStringLiteral("0"));
    FitLabelToCaption(lblFound);
    {
        QPalette p = lblTranslation->palette();
        p.setColor(QPalette::WindowText, QColor(128, 128, 128));
        lblTranslation->setPalette(p);
    }

    // 8. The highlight lines: blue, three pixels wide.
    StyleHighlightLines();

    // 9. The pictures of the first two Selection items.
    mnuDisplaySelected->setIcon(QIcon(picCheck[1]->pixmap()));
    mnuRemoveSelection->setIcon(QIcon(picCheck[0]->pixmap()));

    // 10. The operating system.
    ReadSystemVersion();

    // 11. Placement of the window.
    readWindowPlacement();

    // 12. The language menu.
    fillLanguageMenu();

    // 13.-14. External applications and configuration.
    ReadExternalApplicationsSettings();
    ReadConfigurationSettings();
    SetTopmost(StayOnTop, this);
    mnuDoubleClickEdit->setChecked(EditOnDoubleClick);
    mnuDoubleClickOpen->setChecked(!EditOnDoubleClick);
    if (!IsWindowsNT) {
        CreateThumbnails = false;
        UseThumbnails = false;
    }
    for (int i : mnuLanguage.indexes())
        mnuLanguage[i]->setChecked(mnuLanguage[i]->text().compare(CurrentLanguage, Qt::CaseInsensitive) == 0);

    // 15.-16. Modification filter and search options; the boxes are set through their value,
    // which runs their click work.
    ReadIPTCModifiedSettings();
    ReadSearchOptionsSettings();
    const bool wholeWord = WholeWord;
    const bool useTranslation = UseTranslation;
    const bool withoutAccents = SearchWithoutAccents;
    chkWholeWord->setChecked(wholeWord);
    if (useTranslation) {
        optOperator[1]->setEnabled(false);
        optOperator[2]->setEnabled(false);
    }
    chkTranslation->setChecked(useTranslation);
    if (withoutAccents) {
        optOperator[1]->setEnabled(false);
        optOperator[2]->setEnabled(false);
    }
    chkSearchWithoutAccents->setChecked(withoutAccents);

    // 17. The search history; the search text itself stays empty.
    lstTxtSearch->clear();
    lstTxtSearch->addItems(ReadSearchHistory(QStringLiteral("Search")));
    lstTxtSearch->setCurrentIndex(-1);
    lstTxtSearch->setEditText(QString());

    // 18. Editor options, with the keyword-catalogue and custom-XMP commands.
    ReadEditIPTCOptionsSettings();
    ApplyEditorOptionCommands();

    // 19.-21. Custom IIM fields, XMP namespaces, custom XMP panels.
    ReadCustomizedFieldNamesSettings();
    SetXmpNamespaceDeclarations();
    ReadXMPCustomizedSettings();

    // 22. The language file: texts, captions, field lists and vocabularies.
    LoadLanguageFile();

    // 23. Current folder, search controls, then show the window. The check's notice is in place
    // before the window first paints, so it shows while the catalogue is checked without a
    // second paint of the whole window.
    QDir::setCurrent(ProgramPaths::programFolder());
    UpdateSearchControls();
    showCheckDatabaseNotice();
    show();
    QCoreApplication::processEvents();
    // The placement of step 11 stands once the window is shown: the grid is laid out for it
    // here, whatever that size, and anew at every later change of size.
    if (ResultsPage* page = ResultsPage::of(this))
        page->Form_Resize();

    // 24.-26. Catalogue and templates database, PRAGMAs, count. The check runs no events but
    // those of its boxes, so input reaches the window only while a box is up: the window is
    // disabled from the first box on. Disabling it at once would change nothing the user can
    // do, and would repaint the whole window twice.
    bool disabled = false;
    {
        const BeforeMessageBox disable([this, &disabled] {
            if (!disabled)
                setEnabled(false);
            disabled = true;
        });
        checkCatalogueAtStartUp();
    }

    // 27. Empty view, window enabled, normal pointer.
    rtfIPTC->clear();
    if (disabled)
        setEnabled(true);
    UiServices::instance().setWaitCursor(false);
    loading_ = false;

    // An activation that came while the start-up ran waited for the catalogue to be settled.
    if (isActiveWindow())
        Form_Activate();
}

void frmMarbotane::readWindowPlacement()
{
    MainWindowPlacement current;
    current.left = PixelsToTwips(x());
    current.top = PixelsToTwips(y());
    current.width = PixelsToTwips(width());
    current.height = PixelsToTwips(height());
    current.state = isMaximized() ? 2 : (isMinimized() ? 1 : 0);
    const MainWindowPlacement placement = ReadMainWindowSettings(current);
    // pos() places the frame and size() is the inside, so a placement saved at closing comes
    // back where it was.
    move(Twips(placement.left), Twips(placement.top));
    const int w = Twips(placement.width);
    const int h = Twips(placement.height);
    if (w > 0 && h > 0)
        resize(w, h);
    if (placement.state == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (placement.state == 0)
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
}

void frmMarbotane::fillLanguageMenu()
{
    const QStringList names = LanguageMenuNames(ProgramPaths::languageFolder());
    for (int i = 0; i < names.size(); ++i) {
        mnuLanguage[i + 1]->setText(names[i]);
        mnuLanguage[i + 1]->setVisible(true);
    }
}

void frmMarbotane::showCheckDatabaseNotice()
{
    rtfIPTC->clear();
    rtfIPTC->setAlignment(Qt::AlignHCenter);
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setFontPointSize(12);
    format.setForeground(QColor(255, 0, 0));
    QTextCursor cursor(rtfIPTC->document());
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(block);
    cursor.insertText(TxtWithLineBreaks(QStringLiteral("Interface/CheckDatabase")).replace(QStringLiteral("\r\n"),
                                                                                          QStringLiteral("\n")),
                      format);
}

void frmMarbotane::checkCatalogueAtStartUp()
{
    UiServices::instance().setWaitCursor(true);
    catalogueFailedAtStart_ = false;

    bool catalogueChosen = true;
    const std::optional<QString> lastDb = ReadLastDB();
    if (lastDb) {
        CatalogueDbPath = *lastDb;
        if (!QFileInfo::exists(CatalogueDbPath)) {
            ShowMessage(Txt(QStringLiteral("Messages/UnknownDatabase")) + QStringLiteral("\r\n") + CatalogueDbPath +
                            QStringLiteral("\r\n\r\n") + Txt(QStringLiteral("Messages/ChangeDatabase")),
                        MsgIcon::Error);
            CatalogueDbPath.clear();
            catalogueChosen = false;
            OpenCatalogueWindow();
        }
    } else {
        CatalogueDbPath = ProgramPaths::defaultCatalogueDbPath();
        if (!QFileInfo::exists(CatalogueDbPath))
            CreateCatalogueDatabase(CatalogueDbPath);
    }
    lblDB->setText(CatalogueDbPath);
    if (!QFileInfo::exists(ProgramPaths::templatesDbPath()))
        CreateTemplatesDatabase(ProgramPaths::templatesDbPath());
    if (!catalogueChosen)
        return;

    // 25. Open and prepare.
    SqlResult& sql = MainSqlResult();
    QString errorText;
    DbHandle db = SQLITE_OpenDB(CatalogueDbPath, errorText);
    if (!db) {
        ShowMessage(QStringLiteral("Cannot open '") + CatalogueDbPath + QStringLiteral("'\r\n") + errorText,
                    MsgIcon::Error);
        catalogueFailedAtStart_ = true;
        return;
    }
    // A catalogue that another workstation keeps locked fails the first statement, and every
    // later one would wait as long again for another box: the start stops at the first.
    const TranslationCheckBox translation = CheckCatalogueAndLoadTranslations(db.get(), CatalogueDbPath);
    if (translation == TranslationCheckBox::Failed) {
        catalogueFailedAtStart_ = true;
        return;
    }
    ShowTranslationCheckBox(translation);
    // Counting the marked images at the first activation then reads only the marked rows.
    EnsureMarkedImagesIndex(db.get());

    auto run = [&](const QString& statement, const QString& failure) {
        if (SQLITE_ExecuteDB(db.get(), statement, sql) == 0)
            return true;
        ShowMessage(failure + QStringLiteral("\r\n") + sql.DbErrorText, MsgIcon::Error);
        catalogueFailedAtStart_ = true;
        return false;
    };
    bool prepared = run(QStringLiteral("PRAGMA default_temp_store = MEMORY;"),
                        QStringLiteral("Cannot set default_temp_store = MEMORY"));
    if (prepared) {
        // Only a whole number reaches the statement; any other text would be SQL of its own.
        if (IsWholeNumber(DefaultCacheSize)) {
            // The value lies in the catalogue's header: written again only when it differs, as
            // every write costs the start-up a synchronised transaction.
            SqlResult stored;
            bool wanted = false;
            const qint64 size = DefaultCacheSize.toLongLong(&wanted);
            const bool same = wanted && size > std::numeric_limits<qint64>::min()
                              && SQLITE_ExecuteDB(db.get(), QStringLiteral("PRAGMA default_cache_size;"), stored) == 0
                              && stored.ResultRowCount == 1 && stored.value(0, 1).toLongLong() == std::abs(size);
            if (!same)
                prepared = run(QStringLiteral("PRAGMA default_cache_size = ") + DefaultCacheSize + QStringLiteral(";"),
                               QStringLiteral("Cannot set default_cache_size = ") + DefaultCacheSize);
        } else {
            ShowMessage(QStringLiteral("Cannot set default_cache_size = ") + DefaultCacheSize
                    + QStringLiteral("\r\nThe value of default_cache_size in the settings file is not a whole number."),
                MsgIcon::Error);
            prepared = false;
        }
    }
    if (prepared)
        prepared = run(QStringLiteral("PRAGMA default_synchronous = OFF;"),
            QStringLiteral("Cannot set default_synchronous = OFF"));

    // 26. Count the catalogued images from the folder list.
    if (prepared) {
        ImageTotal = 0;
        if (run(QStringLiteral("select * from Folders;"), QStringLiteral("Cannot get Folders"))) {
            qint64 total = 0;
            for (int row = 1; row <= sql.ResultRowCount; ++row)
                total += ProfileFile::leadingNumber(sql.value(1, row)).value_or(0);
            ImageTotal = qint32(std::clamp<qint64>(total, 0, std::numeric_limits<qint32>::max()));
            lblCount->setText(QString::number(ImageTotal));
            FitLabelToCaption(lblCount);
        }
    }
    SQLITE_CloseDB(db);
}

void frmMarbotane::ShowTranslationCheckBox(TranslationCheckBox state)
{
    if (state == TranslationCheckBox::Show) {
        chkTranslation->show();
    } else if (state == TranslationCheckBox::Hide) {
        // Without a word list the whole-word box takes the place of the translation box.
        chkTranslation->hide();
        MoveTwipsPlace(chkWholeWord, TwipsGeometry(chkWholeWord).left(), TwipsGeometry(chkTranslation).top());
    }
}

void frmMarbotane::OpenCatalogueWindow() { OpenCatalogueWindowFor(this); }
