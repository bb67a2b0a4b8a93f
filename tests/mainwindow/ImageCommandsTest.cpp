// The image commands of the main window's popup menus: clipboard, open, open with, properties,
// delete to the trash, rename, lossless rotation and e-mail. Files, thumbnails, catalogue rows,
// folder counts, the result set and the grid must stay in step, and every refusal must leave
// all of them as they were.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimeZone>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ResultsFixture.h"
#include "common/BusyGuard.h"
#include "common/ProgramPaths.h"
#include "common/TextHelpers.h"
#include "catalogue/ScanImage.h"
#include "formats/ExifOrientation.h"
#include "formats/JpegRewrite.h"
#include "formats/MetadataReader.h"
#include "formats/XmlDocument.h"
#include "localisation/LanguageFile.h"
#include "mainwindow/ImageOperations.h"
#include "mainwindow/PictureFiles.h"
#include "mainwindow/frmFolderSelected.h"
#include "platform/RegularFile.h"
#include "platform/ThumbStore.h"
#include "support/CameraCard.h"
#include "support/EnvironmentOverride.h"
#include "support/JpegBuilder.h"
#include "support/ProgramRun.h"
#include "support/QtPrinters.h"
#include "support/RecordingShell.h"
#include "support/ScannedRow.h"
#include "support/SmallFileSystem.h"
#include "widgets/ClickLabel.h"
#include "widgets/TwipsLayout.h"

namespace {

using Entry = QPair<QString, QString>; // folder, file

// ResultsFixture plus the English language texts the commands put into their boxes, and a
// recording shell that captures what would go to the desktop.
class ImageCommands : public ResultsFixture {
protected:
    ImageCommands()
    {
        // Each key gets a fixed English text so the box texts can be compared exactly. "%" and "#"
        // are filled in by the program: "Cannot move '%' to the trash" comes out with the file's
        // path, and "# of % images could not be copied" comes out as "1 of 3 images could not be
        // copied" for one failure among three images.
        for (const auto& [key, text] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"Messages/NewImageName", "New name of the image:"},
                 {"Messages/ForbiddenChars", "A name cannot hold any of these characters"},
                 {"Messages/AlreadyExists", "This name is already used:"},
                 {"Messages/UnableToRename", "The file could not be renamed:"},
                 {"Interface/ImageLabel", "Image"},
                 {"Interface/IPTCObjectName", "Object name"},
                 {"Interface/IPTCCity", "City"},
                 {"Interface/IPTCCaption", "Caption"},
                 {"Interface/CopyrightStatus", "Copyright status"},
                 {"Interface/CopyrightCopyrighted", "Copyrighted"},
                 {"Interface/CopyrightUnknown", "Unknown"},
                 {"Interface/EmailSubject", "% images"},
                 {"Interface/EmailMessageTrailer", "\\nSent with Marbotane."},
                 {"Messages/MoveToTrash", "Move this file to the trash?"},
                 {"Messages/CannotMoveToTrash", "Cannot move '%' to the trash"},
                 {"Messages/FolderNotTrashed", "A folder is not moved to the trash"},
                 {"Messages/NotRegularFile", "This is not a regular file."},
                 {"Messages/TrashFolderNotMade", "The trash folder '%' cannot be created"},
                 {"Messages/TrashFolderIsLink", "The trash folder '%' is a symbolic link: nothing is moved into it"},
                 {"Messages/TrashFolderNotPrivate",
                  "The trash folder '%' is open to other users: nothing is moved into it"},
                 {"Messages/TrashFolderOfAnotherUser", "The trash folder '%' belongs to another user: nothing is moved into it"},
                 {"Messages/CannotCopy", "Cannot copy '%'"},
                 {"Messages/ImagesNotCopied", "# of % images could not be copied"},
                 {"Messages/CannotRotate", "Cannot rotate '%'"},
                 {"Messages/CannotStartMail", "Cannot start the mail program"}})
            LanguageTexts::setText(QLatin1String(key), QString::fromUtf8(text));
        // "#" takes the count of renamed copies, so one numbered copy shows "Renamed: 1".
        LanguageTexts::setText(QStringLiteral("Messages/CopiedUnderNewName"), QStringLiteral("Renamed: #"));
        // The menu item needs this text so that ui.chooseMenuItem("Rename") can pick it from the
        // popup.
        w->mnuRename->setText(QStringLiteral("Rename"));
    }

    // A folder below the program folder, made on disk; ends with "/".
    QString subfolder(const QString& name)
    {
        QDir().mkpath(folder.file(name));
        // The trailing "/" matches the Folder column's form, so folder + file is a full path.
        return folder.file(name) + QLatin1Char('/');
    }

    // A real JPEG in the folder with its catalogue row.
    QString addJpeg(const QString& inFolder, const QString& file, const QSize& size = QSize(64, 48))
    {
        QFile out(inFolder + file);
        // EXPECT is used rather than ASSERT so the helper can still return its path.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(JpegBuilder(size.width(), size.height()).build());
        out.close();
        // The row carries the real pixel sizes, so a rotation's new sizes can be told from the old
        // ones.
        addImages({Row{{QStringLiteral("Folder"), inFolder}, {QStringLiteral("File"), file},
                       {QStringLiteral("Width"), QString::number(size.width())},
                       {QStringLiteral("Height"), QString::number(size.height())}}});
        return inFolder + file;
    }

    // The result set holds these entries, page 1 shown.
    void showResults(const QList<Entry>& entries)
    {
        // The result set is rebuilt by hand, with no search run. The four lists are kept the same
        // length because they are indexed together.
        ResultSet& rs = CurrentSearch().results;
        rs.clear();
        for (const Entry& e : entries) {
            rs.ResultFolders << e.first;
            rs.ResultFiles << e.second;
            rs.ResultCheckMarks << QString();
            rs.ResultTooltips << QString();
        }
        rs.ResultCount = int(entries.size());
        // The page count is derived from the entry count, as a search would set it.
        rs.PageCount = PageCountFor(rs.ResultCount);
        rs.PageFirstIndex = 1;
        // The grid is cleared before the page is shown, so no slot keeps a picture from the
        // previous result.
        page->ClearThumbnailGrid();
        page->ShowResultsPage();
        // The found label is set by hand because no search runs to set it.
        w->lblFound->setText(QString::number(rs.ResultCount));
    }

    QList<Entry> resultEntries() const
    {
        const ResultSet& rs = CurrentSearch().results;
        QList<Entry> entries;
        for (int i = 0; i < rs.ResultCount; ++i)
            entries << Entry{rs.ResultFolders.at(i), rs.ResultFiles.at(i)};
        return entries;
    }

    // SqlQuoted lets folders and names holding quotes, like "it's.jpg", match. When no row
    // matches, the list is empty and value() returns "<no row>".
    QString rowValue(const QString& column, const QString& inFolder, const QString& file)
    {
        return queryColumn(QStringLiteral("select ") + column + QStringLiteral(" from Images where Folder=")
                           + SqlQuoted(inFolder) + QStringLiteral(" and File=") + SqlQuoted(file))
            .value(0, QStringLiteral("<no row>"));
    }

    // The same index the popup menu sets when it opens on a thumbnail; the popup commands act on
    // this slot.
    void popupOn(int slot) { PopupImageIndex = slot; }

    // The user shows the entry alone, clicks its thumbnail and presses the Delete key.
    void pressDeleteOn(const QString& inFolder, const QString& file)
    {
        showResults({{inFolder, file}});
        // Boxes are counted from here on; answers queued by the caller are still given.
        ui.clearRecords();
        w->activateWindow();
        // Events are processed so the activation takes effect before the click that makes slot 0
        // current.
        QApplication::processEvents();
        QTest::mouseClick(w->ImageThumb[0], Qt::LeftButton);
        ASSERT_EQ(w->CurrentSlot(), 0);
        // The key goes to whatever holds the focus after the click, or to the window if nothing
        // does, as a real key press would.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
        QTest::keyClick(focus, Qt::Key_Delete);
    }

    // After a Delete that the trash refused: the box names the file and the reason, and the file,
    // its row and its thumbnail stay.
    void expectDeleteRefused(const QString& dir, const QString& name, const QByteArray& bytes, const QString& reason);
    // After a Delete into trash: the file lies in its files/ as it was; its row and thumbnail are gone.
    void expectTrashed(const QString& dir, const QString& name, const QByteArray& bytes, const QString& trash);

    // It records opened URLs, properties, started programs, raised windows and mails, and offers
    // the hooks programsStart and beforeRename.
    RecordingShell shell;
};

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty bytes, so it never equals a real picture.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ImageCommands::expectDeleteRefused(const QString& dir, const QString& name, const QByteArray& bytes,
                                        const QString& reason)
{
    const QString path = dir + name;
    // The first box is the question that was answered Yes, the second the error. The ASSERT makes
    // the index 1 below valid.
    ASSERT_EQ(ui.boxes().size(), 2);
    EXPECT_EQ(ui.boxes()[1].icon, MsgIcon::Error);
    // The whole text is compared: the file's path in the refusal line, then the trash's reason on
    // its own line.
    EXPECT_EQ(ui.boxes()[1].text, QStringLiteral("Cannot move '") + path + QStringLiteral("' to the trash\r\n") + reason);
    EXPECT_EQ(FileBytes(path), bytes);
    // The row keeps its file name, so the catalogue was not touched.
    EXPECT_EQ(rowValue(QStringLiteral("File"), dir, name), name);
    EXPECT_TRUE(page->SlotHoldsImage(0));
}

void ImageCommands::expectTrashed(const QString& dir, const QString& name, const QByteArray& bytes, const QString& trash)
{
    // Only the question box appears; a second box would mean the move failed.
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(dir + name));
    // The file keeps its name under the trash's files/ folder, with its bytes unchanged.
    EXPECT_EQ(FileBytes(trash + QStringLiteral("/files/") + name), bytes);
    EXPECT_EQ(rowValue(QStringLiteral("File"), dir, name), QStringLiteral("<no row>"));
    EXPECT_FALSE(page->SlotHoldsImage(0));
}

} // namespace

// ---- clipboard, open, open with, properties ----

TEST_F(ImageCommands, clipboardTakesTheSelectionOrThePicturesOfTheLowestHighlightedSlot)
{
    // The widths are 40 + 8·i, so p1 is 48 wide, p2 56 and p3 64; each slot's picture can be told
    // by its width.
    const QString dir = folder.path();
    for (int i = 1; i <= 6; ++i)
        addJpeg(dir, QStringLiteral("p%1.jpg").arg(i), QSize(40 + 8 * i, 32));
    showResults({{dir, "p1.jpg"}, {dir, "p2.jpg"}, {dir, "p3.jpg"}, {dir, "p4.jpg"}, {dir, "p5.jpg"}, {dir, "p6.jpg"}});
    QClipboard* clipboard = QGuiApplication::clipboard();

    w->rtfIPTC->setPlainText(QStringLiteral("City: Paris"));
    QTextCursor cursor = w->rtfIPTC->textCursor();
    // Positions 6 to 11 of "City: Paris" select "Paris".
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    w->rtfIPTC->setTextCursor(cursor);
    w->mnuCopyClipboardText_Click();
    EXPECT_EQ(clipboard->text(), QStringLiteral("Paris"));

    // Slots 2 and 5 highlighted: the copies take slot 2, whatever slot the popup was on.
    page->SetSlotHighlight(2, true);
    page->SetSlotHighlight(5, true);
    popupOn(5);
    w->mnuCopyClipboardImageBis->trigger();
    EXPECT_EQ(clipboard->image().size(), QSize(64, 32));
    // No thumbnail: the picture the slot shows.
    w->mnuCopyClipboardThumbnail->trigger();
    // p3 has no stored thumbnail yet, so the copy is the picture the slot displays, at its display
    // size.
    EXPECT_EQ(clipboard->image().size(), w->ImageThumb[2]->pixmap().size());
    QImage stored(30, 20, QImage::Format_RGB32);
    stored.fill(Qt::red);
    // Once a stored thumbnail exists, the thumbnail copy is that image: 30 × 20 and red, not the
    // slot's picture.
    ASSERT_TRUE(ThumbStore::write(dir + QStringLiteral("p3.jpg"), stored));
    w->mnuCopyClipboardThumbnailBis->trigger();
    EXPECT_EQ(clipboard->image().size(), QSize(30, 20));
    EXPECT_EQ(clipboard->image().pixelColor(3, 3), QColor(Qt::red));

    // With no slot highlighted there is nothing to copy.
    for (int slot = 0; slot < frmMarbotane::SlotCount; ++slot)
        page->SetSlotHighlight(slot, false);
    for (QAction* item : {w->mnuCopyClipboardImage, w->mnuCopyClipboardThumbnail}) {
        // Text is put on the clipboard first, so the checks show the clipboard is emptied and not
        // left as it was.
        clipboard->setText(QStringLiteral("earlier"));
        item->trigger();
        EXPECT_TRUE(clipboard->text().isEmpty()) << item->objectName().toStdString();
        EXPECT_TRUE(clipboard->image().isNull()) << item->objectName().toStdString();
    }
}

TEST_F(ImageCommands, openPropertiesAndOpenWithHandThePopupImageOver)
{
    // Quotes and spaces in folder and file names check that the path reaches the shell whole.
    const QString dir = subfolder(QStringLiteral("p/a \"b\" 'c'"));
    const QString path = addJpeg(dir, QStringLiteral("d e'f.jpg"));
    showResults({{dir, "d e'f.jpg"}});
    popupOn(0);
    w->mnuPopupOpenImage->trigger();
    w->mnuProperties->trigger();
    // Opening gets the path as a fully encoded file URL, while properties gets the plain path.
    EXPECT_EQ(shell.opened, QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
    EXPECT_EQ(shell.properties, QStringList{path});

    // Only the first external application is set, and it is the one index 0 starts.
    ExternalAppNames = {QStringLiteral("Viewer"), QString(), QString()};
    ExternalAppPaths = {QStringLiteral("/usr/bin/viewer"), QString(), QString()};
    w->show();
    // The recording shell reports a failed start, so the window must not minimise and no window
    // may be raised.
    shell.programsStart = false;
    w->mnuPopupOpenApplication_Click(0);
    EXPECT_FALSE(w->isMinimized()) << "a program that cannot start changes nothing";
    EXPECT_TRUE(shell.raised.isEmpty());
    shell.programsStart = true;
    w->mnuPopupOpenApplication_Click(0);
    // Both attempts are recorded, the failed one included. The last holds the program path and the
    // picture path as separate arguments.
    ASSERT_EQ(shell.started.size(), 2);
    EXPECT_EQ(shell.started.last(), QStringList({QStringLiteral("/usr/bin/viewer"), path}));
    EXPECT_TRUE(w->isMinimized()) << "minimised although no window was raised";
    EXPECT_EQ(shell.raised, QStringList{QStringLiteral("Viewer")});
}

// ---- delete ----

TEST_F(ImageCommands, deleteTrashesTheFileAndKeepsCatalogueCountsResultAndGridInStep)
{
    QTemporaryDir home;
    EnvironmentOverride environment;
    // HOME and XDG_DATA_HOME point into a temporary folder, so the trash is made under share/Trash
    // there and never in the real home.
    environment.set("HOME", QFile::encodeName(home.path()));
    environment.set("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/share")));
    QDir().mkpath(home.path() + QStringLiteral("/share"));
    // "%" and "_" are ordinary characters of these names, never patterns.
    const QString underscore = subfolder(QStringLiteral("a/50%_x"));
    // Under SQL LIKE, "_" matches any one character, so a pattern built from "50%_x" would also
    // match "50%ax". Only the first folder's row and count may change.
    const QString percent = subfolder(QStringLiteral("a/50%ax"));
    const QString doomed = addJpeg(underscore, QStringLiteral("it's.jpg"));
    addJpeg(underscore, QStringLiteral("kept.jpg"));
    addJpeg(percent, QStringLiteral("other.jpg"));
    // A stored thumbnail is written for the doomed file, so its removal can be checked.
    ASSERT_TRUE(ThumbStore::write(doomed, QImage(8, 8, QImage::Format_RGB32)));
    queryColumn(QStringLiteral("insert into Folders values(") + SqlQuoted(underscore) + QStringLiteral(",'9','');"));
    // Both folders start with a count of 9. Both end at 1, the number of rows each keeps, so the
    // counts come from the rows and are not decremented.
    queryColumn(QStringLiteral("insert into Folders values(") + SqlQuoted(percent) + QStringLiteral(",'9','');"));
    // The doomed file appears twice in the result. Only the entry the popup is on is blanked; the
    // copy at index 2 stays.
    showResults({{underscore, "it's.jpg"}, {percent, "other.jpg"}, {underscore, "it's.jpg"}});

    popupOn(0);
    ui.answerBox(MsgResult::Yes);
    w->mnuDelete->trigger();

    ASSERT_EQ(ui.boxes().size(), 1);
    // The question names the full path on its own line after the question text.
    EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("Move this file to the trash?\r\n") + doomed);
    EXPECT_FALSE(QFile::exists(doomed));
    EXPECT_TRUE(QFile::exists(home.path() + QStringLiteral("/share/Trash/files/it's.jpg")));
    EXPECT_TRUE(QFile::exists(home.path() + QStringLiteral("/share/Trash/info/it's.jpg.trashinfo")));
    EXPECT_FALSE(ThumbStore::exists(doomed));
    EXPECT_EQ(rowValue(QStringLiteral("File"), underscore, QStringLiteral("it's.jpg")), QStringLiteral("<no row>"));
    EXPECT_EQ(queryColumn(QStringLiteral("select Files from Folders order by Folder")), QStringList({"1", "1"}));
    // The catalogue held three images and now holds two; the found count also drops to two of the
    // three entries.
    EXPECT_EQ(w->lblCount->text(), QStringLiteral("2"));
    EXPECT_EQ(w->lblFound->text(), QStringLiteral("2"));
    // The entry is blanked in place rather than removed, so the later entries keep their indexes
    // and slots.
    EXPECT_EQ(resultEntries(), QList<Entry>({{"", ""}, {percent, "other.jpg"}, {underscore, "it's.jpg"}}));
    EXPECT_FALSE(page->SlotHoldsImage(0));
    EXPECT_TRUE(w->ImageThumb[0]->pixmap().isNull());
    // The mark icon of the emptied slot is hidden.
    EXPECT_FALSE(w->picCheckImage[0]->isVisibleTo(w.get()));
    EXPECT_EQ(page->SlotFolder(0), underscore) << "the slot keeps its folder";
}

TEST_F(ImageCommands, aDeclinedOrImpossibleDeleteChangesNothing)
{
    const QString dir = folder.path();
    const QString path = addJpeg(dir, QStringLiteral("stay.jpg"));
    showResults({{dir, "stay.jpg"}});
    // Checked after each refusal: the file, its row, the found count and the slot picture all
    // stay.
    const auto unchanged = [&](const char* what) {
        EXPECT_TRUE(QFile::exists(path)) << what;
        EXPECT_EQ(rowValue(QStringLiteral("File"), dir, QStringLiteral("stay.jpg")), QStringLiteral("stay.jpg")) << what;
        EXPECT_EQ(w->lblFound->text(), QStringLiteral("1")) << what;
        EXPECT_TRUE(page->SlotHoldsImage(0)) << what;
    };
    popupOn(0);
    // Declining the question must leave everything as it was.
    ui.answerBox(MsgResult::No);
    w->mnuDelete->trigger();
    unchanged("declined");

    // No current slot: the Delete key asks nothing.
    w->Form_KeyDown(Qt::Key_Delete, Qt::NoModifier);
    unchanged("Delete key without a current image");

    // A file the trash refuses: the box says why, nothing else moves.
    QFile::remove(path);
    // The picture's path now names a folder, which the trash refuses to move.
    QDir().mkpath(path);
    // Highlighting slot 0 makes the Delete key act on it, where without it the key asked nothing.
    page->SetSlotHighlight(0, true);
    // Three boxes in all: the declined question earlier, then this question and the error.
    ui.answerBox(MsgResult::Yes).answerBox(MsgResult::Ok);
    w->Form_KeyDown(Qt::Key_Delete, Qt::NoModifier);
    ASSERT_EQ(ui.boxes().size(), 3);
    EXPECT_EQ(ui.boxes().last().icon, MsgIcon::Error);
    EXPECT_TRUE(ui.boxes().last().text.startsWith(QStringLiteral("Cannot move '") + path + QStringLiteral("' to the trash\r\n")));
    unchanged("a folder in place of the file");

    // An emptied slot that is still current: nothing is asked or trashed.
    page->EmptySlot(0);
    // The box count staying at 3 shows that neither a question nor an error was shown.
    w->Form_KeyDown(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(ui.boxes().size(), 3);
}

// A new account has no ~/.local/share: the Delete key on a thumbnail makes the home trash as
// the trash specification has it and moves the file there, or refuses when it cannot be made;
// nothing lands in the program folder or the current folder, where no trash lists it.
TEST_F(ImageCommands, theDeleteKeyMakesAMissingHomeTrashOrRefusesTheMove)
{
    QTemporaryDir scratch;
    // A regular file where a folder is needed, so a home below it can never be created.
    folder.write(QStringLiteral("not a folder"), "a file");
    const struct {
        const char* what;
        QString home;
        bool trashed;
    } cases[] = {
        {"an empty home", scratch.path(), true},
        {"a home under a regular file", folder.file(QStringLiteral("not a folder/home")), false},
    };
    const QString dir = subfolder(QStringLiteral("pictures"));
    // Both listings are compared before and after, so no trash or temporary file may appear in the
    // program folder or the current folder.
    const auto listings = [&] {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
               + QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    w->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnvironmentOverride environment;
        environment.set("HOME", QFile::encodeName(c.home));
        // Without XDG_DATA_HOME the trash location derives from HOME as HOME/.local/share/Trash.
        environment.unset("XDG_DATA_HOME");
        const QString path = addJpeg(dir, QStringLiteral("doomed.jpg"));
        showResults({{dir, "doomed.jpg"}});
        const QStringList before = listings();
        ui.clearRecords();
        w->activateWindow();
        QApplication::processEvents();
        QTest::mouseClick(w->ImageThumb[0], Qt::LeftButton);
        ASSERT_EQ(w->CurrentSlot(), 0);
        ui.answerBox(MsgResult::Yes);
        // The second answer is for the error box, which only the refused case shows.
        if (!c.trashed)
            ui.answerBox(MsgResult::Ok);
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
        QTest::keyClick(focus, Qt::Key_Delete);

        EXPECT_EQ(listings(), before);
        const QString trash = c.home + QStringLiteral("/.local/share/Trash");
        if (c.trashed) {
            EXPECT_EQ(ui.boxes().size(), 1);
            EXPECT_FALSE(QFile::exists(path));
            EXPECT_TRUE(QFile::exists(trash + QStringLiteral("/files/doomed.jpg")));
            EXPECT_TRUE(QFile::exists(trash + QStringLiteral("/info/doomed.jpg.trashinfo")));
            // Every folder the move had to make, from .local down to files and info, is checked.
            for (const QString& made : {c.home + QStringLiteral("/.local"), c.home + QStringLiteral("/.local/share"), trash,
                                        trash + QStringLiteral("/files"), trash + QStringLiteral("/info")}) {
                struct stat info {};
                ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &info), 0) << made.toStdString();
                // Each is made with mode 0700 exactly, so only the user may enter.
                EXPECT_EQ(info.st_mode & 07777, 0700u) << made.toStdString();
            }
            EXPECT_EQ(rowValue(QStringLiteral("File"), dir, QStringLiteral("doomed.jpg")), QStringLiteral("<no row>"));
            EXPECT_FALSE(page->SlotHoldsImage(0));
        } else {
            ASSERT_EQ(ui.boxes().size(), 2);
            EXPECT_EQ(ui.boxes()[1].icon, MsgIcon::Error);
            // The reason names the regular file itself, the first part of the path that cannot
            // become a folder, followed by the system's "Not a directory".
            EXPECT_EQ(ui.boxes()[1].text, QStringLiteral("Cannot move '") + path + QStringLiteral("' to the trash\r\n")
                                              + QStringLiteral("The trash folder '") + folder.file(QStringLiteral("not a folder"))
                                              + QStringLiteral("' cannot be created\r\nNot a directory"));
            EXPECT_TRUE(QFile::exists(path));
            EXPECT_EQ(rowValue(QStringLiteral("File"), dir, QStringLiteral("doomed.jpg")), QStringLiteral("doomed.jpg"));
            EXPECT_TRUE(page->SlotHoldsImage(0));
        }
    }
}
// The trash records where each file came from as the freedesktop trash asks, percent-encoded,
// so the desktop's trash puts back a "%" or a line break of a name as it was; and it never follows
// its own folders through a link to somewhere else.
TEST_F(ImageCommands, theTrashRecordsTheTruePathAndRefusesLinkedFolders)
{
    QTemporaryDir home;
    EnvironmentOverride environment;
    environment.set("HOME", QFile::encodeName(home.path()));
    environment.unset("XDG_DATA_HOME");
    const QString trash = home.path() + QStringLiteral("/.local/share/Trash");
    const QString dir = subfolder(QStringLiteral("pictures"));
    w->show();
    const auto pressDelete = [&](const QString& name) { pressDeleteOn(dir, name); };
    // The first name holds "%25" and "%41" literally, so a "%" the trash failed to encode would
    // decode to a different name; the second holds a line break.
    for (const QString& name : {QString::fromUtf8("100%25 %41 \u00fc.jpg"), QStringLiteral("line\nbreak.jpg")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = addJpeg(dir, name);
        ui.answerBox(MsgResult::Yes);
        pressDelete(name);
        ASSERT_EQ(ui.boxes().size(), 1);
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(QFile::exists(trash + QStringLiteral("/files/") + name));
        QFile record(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
        ASSERT_TRUE(record.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = record.readAll().split('\n');
        // The three lines are "[Trash Info]", "Path=" and "DeletionDate=", with the empty piece
        // after the final line break.
        ASSERT_EQ(lines.size(), 4); // the last line ends with its line break
        EXPECT_EQ(lines[0], "[Trash Info]");
        ASSERT_TRUE(lines[1].startsWith("Path="));
        const QByteArray value = lines[1].mid(5);
        // Decoding the recorded value gives back the full path exactly.
        EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(value)), path);
        // Only unreserved characters, "/" and "%" may remain, so spaces, "ü", line breaks and
        // literal "%" are all percent-encoded.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9/%._~-]+$")).match(QString::fromLatin1(value)).hasMatch())
            << value.toStdString();
        EXPECT_TRUE(lines[2].startsWith("DeletionDate="));
    }

    // Trash/files, then Trash/info, a link to a folder elsewhere: the move is refused, the file
    // stays, and nothing lands where the link points.
    QTemporaryDir elsewhere;
    const QString path = addJpeg(dir, QStringLiteral("kept.jpg"));
    for (const char* linked : {"files", "info"}) {
        SCOPED_TRACE(linked);
        const QString link = trash + u'/' + QLatin1String(linked);
        // The folder made by the earlier moves is removed, so a link can take its place.
        ASSERT_TRUE(QDir(link).removeRecursively());
        ASSERT_TRUE(QFile::link(elsewhere.path(), link));
        // The question is answered Yes and the refusal box Ok.
        ui.answerBox(MsgResult::Yes).answerBox(MsgResult::Ok);
        pressDelete(QStringLiteral("kept.jpg"));
        ASSERT_EQ(ui.boxes().size(), 2);
        EXPECT_EQ(ui.boxes()[1].icon, MsgIcon::Error);
        EXPECT_EQ(ui.boxes()[1].text, QStringLiteral("Cannot move '") + path + QStringLiteral("' to the trash\r\n")
                                          + QStringLiteral("The trash folder '") + link
                                          + QStringLiteral("' is a symbolic link: nothing is moved into it"));
        EXPECT_TRUE(QFile::exists(path));
        // Nothing is written through the link, not even the info record.
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
        EXPECT_EQ(rowValue(QStringLiteral("File"), dir, QStringLiteral("kept.jpg")), QStringLiteral("kept.jpg"));
        // The real folder is restored, so the next pass finds only its own link.
        ASSERT_TRUE(QFile::remove(link));
        ASSERT_TRUE(QDir().mkdir(link));
    }
}

// A picture on another disk goes to that disk's trash, checked as the home trash is: a trash
// there whose files/ is a link, or a .Trash-$uid of another user or open to everyone, is refused
// with the reason and the picture stays; where the disk has no trash, one is made that only the
// user may enter, and its record holds the picture's path from the disk's top, encoded.
TEST_F(ImageCommands, theDeleteKeyOnAnotherDiskUsesOnlyATrashOfTheUsersOwnThere)
{
    // A 1 MB tmpfs gives a separate file system, with its own top folder, for "another disk".
    SmallFileSystem disk(folder.file(QStringLiteral("disk")), "1m");
    if (!disk.mounted())
        GTEST_SKIP() << "a tmpfs cannot be mounted here (mounting needs root)";
    QTemporaryDir home;
    EnvironmentOverride environment;
    environment.set("HOME", QFile::encodeName(home.path()));
    environment.unset("XDG_DATA_HOME");
    // The canonical path resolves any links on the way, so the top and trash paths match what the
    // program computes.
    const QString top = QFileInfo(folder.file(QStringLiteral("disk"))).canonicalFilePath();
    // The per-user trash at the disk's top is named .Trash- followed by the user's numeric id.
    const QString trash = top + QStringLiteral("/.Trash-") + QString::number(::getuid());
    const QByteArray trashName = QFile::encodeName(trash);
    const QString elsewhere = top + QStringLiteral("/elsewhere");
    const QString dir = top + QStringLiteral("/pictures/");
    QDir().mkpath(dir);
    const QString name = QString::fromUtf8("100%25 %41 \u00fc.jpg");
    const QString path = addJpeg(dir, name);
    const QByteArray bytes = FileBytes(path);
    const QString notPrivate = QStringLiteral("The trash folder '") + trash
                               + QStringLiteral("' is open to other users: nothing is moved into it");
    // The cases run in order, each preparing on what the previous one left: the second removes the
    // first's trash, the third returns ownership and opens the mode, and the fourth removes the
    // trash entirely.
    const struct {
        const char* what;
        std::function<void()> prepare;
        QString refusal; // empty: the picture is trashed
    } cases[] = {
        {"files/ a link to a folder on the same disk",
         [&] {
             ASSERT_EQ(::mkdir(trashName.constData(), 0700), 0);
             ASSERT_TRUE(QDir().mkdir(elsewhere));
             ASSERT_TRUE(QFile::link(elsewhere, trash + QStringLiteral("/files")));
         },
         QStringLiteral("The trash folder '") + trash + QStringLiteral("/files' is a symbolic link: nothing is moved into it")},
        {"a .Trash-$uid of another user",
         [&] {
             ASSERT_TRUE(QDir(trash).removeRecursively());
             ASSERT_EQ(::mkdir(trashName.constData(), 0700), 0);
             // Handing the folder to another uid needs the rights that mounting needed.
             ASSERT_EQ(::chown(trashName.constData(), 4242, gid_t(-1)), 0);
         },
         QStringLiteral("The trash folder '") + trash
             + QStringLiteral("' belongs to another user: nothing is moved into it")},
        {"a .Trash-$uid open to everyone",
         [&] {
             ASSERT_EQ(::chown(trashName.constData(), ::getuid(), gid_t(-1)), 0);
             ASSERT_EQ(::chmod(trashName.constData(), 0777), 0);
         },
         notPrivate},
        {"no trash on the disk", [&] { ASSERT_TRUE(QDir(trash).removeRecursively()); }, QString()},
    };
    w->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // An ASSERT inside prepare returns only from the lambda, so the fatal failure is checked
        // here before the delete runs.
        if (HasFatalFailure())
            return;
        ui.answerBox(MsgResult::Yes);
        // The refusal cases add an Ok answer for their error box.
        if (!c.refusal.isEmpty())
            ui.answerBox(MsgResult::Ok);
        pressDeleteOn(dir, name);

        // The home trash is never made as a fallback for a file on this disk.
        EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/.local/share/Trash")));
        // No case writes into the folder the files/ link pointed at.
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
        if (!c.refusal.isEmpty()) {
            expectDeleteRefused(dir, name, bytes, c.refusal);
            continue;
        }
        expectTrashed(dir, name, bytes, trash);
        for (const QString& made : {trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")}) {
            struct stat info {};
            // lstat is used so that a link in place of a folder would not pass as a folder.
            ASSERT_EQ(::lstat(QFile::encodeName(made).constData(), &info), 0) << made.toStdString();
            EXPECT_TRUE(S_ISDIR(info.st_mode)) << made.toStdString();
            EXPECT_EQ(info.st_uid, ::getuid()) << made.toStdString();
            EXPECT_EQ(info.st_mode & 07777, 0700u) << made.toStdString();
        }
        QFile record(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
        ASSERT_TRUE(record.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = record.readAll().split('\n');
        ASSERT_EQ(lines.size(), 4);
        ASSERT_TRUE(lines[1].startsWith("Path="));
        const QByteArray value = lines[1].mid(5);
        // On another disk the Path is relative to the disk's top, so it starts at "pictures/" and
        // not at "/".
        EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(value)), QStringLiteral("pictures/") + name);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9/%._~-]+$")).match(QString::fromLatin1(value)).hasMatch())
            << value.toStdString();
    }
}

// Culling on a camera card: a FAT or exFAT card mounted for the user shows every folder as the
// user's own with mode 0755 and keeps no mode a chmod gives. The Delete key moves the picture
// into the card's .Trash-$uid with its record; on a card mounted for another user the move is
// refused with the reason, the picture stays, and no .Trash-$uid is left on the card.
TEST_F(ImageCommands, theDeleteKeyOnACameraCardUsesTheCardsTrash)
{
    QTemporaryDir home;
    EnvironmentOverride environment;
    environment.set("HOME", QFile::encodeName(home.path()));
    environment.unset("XDG_DATA_HOME");
    w->show();
    // Every format is tried once mounted for the user and once for another uid.
    for (const CameraCard::Format format : {CameraCard::Format::Fat, CameraCard::Format::ExFat}) {
        for (const bool forTheUser : {true, false}) {
            SCOPED_TRACE(forTheUser ? "a card mounted for the user" : "a card mounted for another user");
            SCOPED_TRACE(CameraCard::name(format));
            // The card is mounted with the given uid as owner of every file.
            CameraCard card(folder.file(QStringLiteral("card")), format, forTheUser ? ::getuid() : 4242);
            // The skip ends the whole test, including any remaining format or owner.
            if (!card.mounted())
                GTEST_SKIP() << card.whyNot().toStdString();
            const QString top = QFileInfo(folder.file(QStringLiteral("card"))).canonicalFilePath();
            const QString trash = top + QStringLiteral("/.Trash-") + QString::number(::getuid());
            const QString dir = top + QStringLiteral("/DCIM/100MARBO/");
            QDir().mkpath(dir);
            // A name of its own on each card: the catalogue keeps the rows of the refused ones.
            const QString name = QStringLiteral("%1 %2.jpg").arg(QLatin1String(CameraCard::name(format)),
                                                               QLatin1String(forTheUser ? "own" : "other"));
            const QString path = addJpeg(dir, name);
            const QByteArray bytes = FileBytes(path);
            ui.answerBox(MsgResult::Yes);
            if (!forTheUser)
                ui.answerBox(MsgResult::Ok);
            pressDeleteOn(dir, name);

            EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/.local/share/Trash")));
            if (!forTheUser) {
                expectDeleteRefused(dir, name, bytes,
                                    QStringLiteral("The trash folder '") + trash
                                        + QStringLiteral("' belongs to another user: nothing is moved into it"));
                // The refusal creates nothing on the card: no .Trash-$uid is left behind.
                EXPECT_FALSE(QFileInfo::exists(trash));
                continue;
            }
            expectTrashed(dir, name, bytes, trash);
            QFile record(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
            ASSERT_TRUE(record.open(QIODevice::ReadOnly));
            const QList<QByteArray> lines = record.readAll().split('\n');
            ASSERT_EQ(lines.size(), 4);
            // The record holds the card-relative path with every byte but "/" percent-encoded, so
            // the space in the name becomes %20.
            EXPECT_EQ(lines[1], "Path=DCIM/100MARBO/" + QFile::encodeName(name).toPercentEncoding("/"));
        }
    }
}

// ---- rename ----

TEST_F(ImageCommands, renameRefusesBadOrUsedNamesAndChangesNothing)
{
    const QString dir = folder.path();
    const QString path = addJpeg(dir, QStringLiteral("photo.jpg"));
    // A catalogue row whose file does not exist, so the rename must consult the catalogue and not
    // only the disk.
    addImages({Row{{QStringLiteral("Folder"), dir}, {QStringLiteral("File"), QStringLiteral("ghost.jpg")}}});
    showResults({{dir, "photo.jpg"}});
    // With a nullptr box the answer is refused silently. A blank name is dropped without a box,
    // while " photo.jpg " is trimmed first and then found in use.
    const struct {
        const char* answer;
        const char* box; // nullptr: no box
    } cases[] = {
        {"a/b", "A name cannot hold any of these characters"},
        {"x:y.jpg", "A name cannot hold any of these characters"},
        {"  ", nullptr},
        {"PHOTO.JPG", "This name is already used:\r\nPHOTO.JPG"},
        {" photo.jpg ", "This name is already used:\r\nphoto.jpg"},
        {"ghost.jpg", "This name is already used:\r\nghost.jpg"}, // a row without a file
    };
    popupOn(0);
    for (const auto& c : cases) {
        ui.clearRecords();
        ui.answerInput(QString::fromUtf8(c.answer));
        if (c.box)
            ui.answerBox(MsgResult::Ok);
        w->mnuRename->trigger();
        // Each pass shows one input dialog, filled with the current name.
        ASSERT_EQ(ui.dialogs().size(), 1) << c.answer;
        EXPECT_EQ(ui.dialogs()[0].extra, QStringLiteral("photo.jpg")) << c.answer;
        EXPECT_EQ(ui.boxes().size(), c.box ? 1 : 0) << c.answer;
        if (c.box && !ui.boxes().isEmpty()) {
            EXPECT_EQ(ui.boxes()[0].text, QString::fromUtf8(c.box)) << c.answer;
            EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Warning) << c.answer;
        }
        // No refused answer moves the file or changes the slot's name.
        EXPECT_TRUE(QFile::exists(path)) << c.answer;
        EXPECT_EQ(page->SlotFile(0), QStringLiteral("photo.jpg")) << c.answer;
    }
    // Cancelling the input renames nothing, so both rows keep their names.
    ui.cancelInput();
    w->mnuRename->trigger();
    EXPECT_EQ(queryColumn(QStringLiteral("select File from Images order by File")),
              QStringList({"ghost.jpg", "photo.jpg"}));
}

TEST_F(ImageCommands, renameMovesFileThumbnailRowEntryAndCaption)
{
    // The apostrophe and accent in the folder name go through SQL and file calls alike.
    const QString dir = subfolder(QStringLiteral("l'été"));
    const QString path = addJpeg(dir, QStringLiteral("it's.jpg"));
    ASSERT_TRUE(ThumbStore::write(path, QImage(8, 8, QImage::Format_RGB32)));
    // In SQL, the apostrophe is doubled inside the quoted name.
    queryColumn(QStringLiteral("update Images set Caption='quay' where File='it''s.jpg'"));
    // The same file is listed twice, and the popup is on the second entry.
    showResults({{dir, "it's.jpg"}, {dir, "it's.jpg"}});
    const QByteArray bytes = FileBytes(path);

    popupOn(1);
    // Leading and trailing spaces are trimmed, and the inner space is kept, giving "new one.jpg".
    ui.answerInput(QStringLiteral("  new one.jpg "));
    w->mnuRename->trigger();

    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(FileBytes(dir + QStringLiteral("new one.jpg")), bytes);
    // The stored thumbnail moves with the file, and none stays under the old name.
    EXPECT_TRUE(ThumbStore::exists(dir + QStringLiteral("new one.jpg")));
    EXPECT_FALSE(ThumbStore::exists(path));
    // The caption follows the new name, so the row was updated rather than replaced by a fresh
    // one.
    EXPECT_EQ(rowValue(QStringLiteral("Caption"), dir, QStringLiteral("new one.jpg")), QStringLiteral("quay"));
    EXPECT_EQ(rowValue(QStringLiteral("File"), dir, QStringLiteral("it's.jpg")), QStringLiteral("<no row>"));
    // The first matching entry is renamed; the popup's slot shows the new name.
    EXPECT_EQ(resultEntries(), QList<Entry>({{dir, "new one.jpg"}, {dir, "it's.jpg"}}));
    EXPECT_EQ(page->SlotFile(1), QStringLiteral("new one.jpg"));
}

TEST_F(ImageCommands, renameNeverReplacesAFileAndUndoesTheMoveWhenTheRowCannotChange)
{
    const QString dir = folder.path();
    const QString path = addJpeg(dir, QStringLiteral("a.jpg"));
    ASSERT_TRUE(ThumbStore::write(path, QImage(8, 8, QImage::Format_RGB32)));
    const QByteArray bytes = FileBytes(path);
    showResults({{dir, "a.jpg"}});
    popupOn(0);

    // A file of the new name appears between the check and the rename.
    shell.beforeRename = [&] { folder.write(QStringLiteral("b.jpg"), "someone else's"); };
    ui.answerInput(QStringLiteral("b.jpg")).answerBox(MsgResult::Ok);
    w->mnuRename->trigger();
    ASSERT_EQ(ui.boxes().size(), 1);
    // The box names the file that kept its old name.
    EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("The file could not be renamed:\r\na.jpg"));
    EXPECT_EQ(folder.read(QStringLiteral("b.jpg")), QByteArray("someone else's"));
    EXPECT_EQ(FileBytes(path), bytes);
    shell.beforeRename = nullptr;

    // The catalogue refuses the new name: file and thumbnail go back.
    queryColumn(QStringLiteral("create trigger locked before update on Images begin select raise(fail, 'row locked'); end;"));
    ui.clearRecords();
    ui.answerInput(QStringLiteral("c.jpg")).answerBox(MsgResult::Ok);
    w->mnuRename->trigger();
    ASSERT_EQ(ui.boxes().size(), 1);
    // The text is the catalogue's write error followed by SQLite's message from the trigger.
    EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("Cannot set data\r\nrow locked"));
    EXPECT_EQ(FileBytes(path), bytes);
    // The thumbnail and the file both return to the old name, and no c.jpg is left.
    EXPECT_TRUE(ThumbStore::exists(path));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("c.jpg")));
    EXPECT_EQ(resultEntries(), QList<Entry>({{dir, "a.jpg"}}));
    EXPECT_EQ(page->SlotFile(0), QStringLiteral("a.jpg"));
}

// ---- rotation ----

TEST_F(ImageCommands, rotationTurnsTheFileRenewsThumbnailSlotAndRow)
{
    // Thumbnails are off, yet the rotation must still renew the stored one.
    UseThumbnails = false;
    const QString dir = folder.path();
    const QString path = addJpeg(dir, QStringLiteral("wide.jpg"), QSize(64, 48));
    addJpeg(dir, QStringLiteral("next.jpg"), QSize(64, 48));
    showResults({{dir, "wide.jpg"}, {dir, "next.jpg"}});
    // The slot's geometry and the neighbour's pixmap are kept so the redraw can be compared.
    const QRect before = w->ImageThumb[0]->geometry();
    const QPixmap neighbour = w->ImageThumb[1]->pixmap();

    popupOn(0);
    // Index 1 turns the 64 × 48 picture to 48 × 64, a quarter turn.
    w->mnuPopupRotateAngle[1]->trigger();

    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_EQ(QImage(path).size(), QSize(48, 64));
    const QImage thumbnail = ThumbStore::readImage(path);
    EXPECT_EQ(thumbnail.size(), QSize(48, 64)) << "made although thumbnails are off";
    EXPECT_EQ(rowValue(QStringLiteral("Width"), dir, QStringLiteral("wide.jpg")), QStringLiteral("48"));
    EXPECT_EQ(rowValue(QStringLiteral("Height"), dir, QStringLiteral("wide.jpg")), QStringLiteral("64"));
    // The stored size is the turned file's size on disk.
    EXPECT_EQ(rowValue(QStringLiteral("FileSize"), dir, QStringLiteral("wide.jpg")),
              QString::number(QFileInfo(path).size()));
    // The slot now stands upright around the same centre, its mark icon at its right.
    const QRect after = w->ImageThumb[0]->geometry();
    EXPECT_LT(after.width(), after.height());
    EXPECT_LE(qAbs(after.center().x() - before.center().x()), 1);
    EXPECT_LE(qAbs(after.center().y() - before.center().y()), 1);
    // In twips the mark icon sits 25 to the right of the turned box's right edge.
    const QRect box = TwipsGeometry(w->ImageThumb[0]);
    EXPECT_EQ(TwipsGeometry(w->picCheckImage[0]).left(), box.left() + box.width() + 25);
    // The neighbour keeps the very same pixmap, so only the turned slot was repainted.
    EXPECT_EQ(w->ImageThumb[1]->pixmap().cacheKey(), neighbour.cacheKey()) << "only that slot is redrawn";
}

TEST_F(ImageCommands, theFileDetailsUnderTheGridFollowARenameAndARotation)
{
    // The details line uses these labels, as "Size: …  Width: 48  Height: 64".
    LanguageTexts::setText(QStringLiteral("Interface/Size"), QStringLiteral("Size"));
    LanguageTexts::setText(QStringLiteral("Interface/ImageWidth"), QStringLiteral("Width"));
    LanguageTexts::setText(QStringLiteral("Interface/ImageHeight"), QStringLiteral("Height"));
    const QString dir = folder.path();
    addJpeg(dir, QStringLiteral("other.jpg"), QSize(16, 16));
    const QString path = addJpeg(dir, QStringLiteral("wide.jpg"), QSize(64, 48));
    // A stored size of 1 cannot match the file, so a correct size shown later must have been read
    // again.
    queryColumn(QStringLiteral("update Images set FileSize='1' where File='wide.jpg'"));
    showResults({{dir, "other.jpg"}, {dir, "wide.jpg"}});
    const auto details = [&] { return w->rtfIPTC->toPlainText(); };

    // Right-click on the image: it is shown in the view and its menu renames it.
    ui.chooseMenuItem(QStringLiteral("Rename"));
    ui.answerInput(QStringLiteral("tall.jpg"));
    QTest::mouseClick(w->ImageThumb[1], Qt::RightButton);
    EXPECT_TRUE(ui.boxes().isEmpty());
    // The details now show the full path under the new name.
    EXPECT_TRUE(details().contains(dir + QStringLiteral("tall.jpg"))) << details().toStdString();
    EXPECT_FALSE(details().contains(QStringLiteral("wide.jpg")));

    // The next popup closes without a choice, and the rotation is then triggered directly.
    ui.dismissMenu();
    QTest::mouseClick(w->ImageThumb[1], Qt::RightButton);
    w->mnuPopupRotateAngle[1]->trigger();
    // The expected size is formatted from the file on disk after the turn.
    const QString newSize = FormatFileSize(QFileInfo(dir + QStringLiteral("tall.jpg")).size());
    EXPECT_TRUE(details().contains(QStringLiteral("Size: ") + newSize + QStringLiteral("  Width: 48  Height: 64")))
        << details().toStdString();

    // A turn of an image that the view does not show leaves the view alone.
    ui.dismissMenu();
    QTest::mouseClick(w->ImageThumb[0], Qt::RightButton);
    const QString shown = details();
    // The view shows other.jpg while the popup is pointed at slot 1, so the turn applies to an
    // image the view does not show.
    popupOn(1);
    w->mnuPopupRotateAngle[0]->trigger();
    EXPECT_EQ(details(), shown);
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("tall.jpg")));
    EXPECT_FALSE(QFile::exists(path));
}

// After a turn, the row's sizes and file dates are those a scan of the turned file stores, and
// the details under the grid show them.
TEST_F(ImageCommands, aRotationStoresTheFileDatesAndSizesAScanOfTheTurnedFileStores)
{
    LanguageTexts::setText(QStringLiteral("Interface/FileLastWriteDate"), QStringLiteral("Last modified"));
    const QString dir = subfolder(QStringLiteral("pictures"));
    const QString path = addJpeg(dir, QStringLiteral("wide.jpg"));
    // The file and its row as a scan left them years ago.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The file's modification time and the row's dates are both set in the past, so fresh ones
        // can be told apart.
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2011, 1, 2), QTime(10, 0), QTimeZone::utc()),
                                     QFileDevice::FileModificationTime));
    }
    queryColumn(QStringLiteral("update Images set FileCreationDate='2011/01/02', FileCreationTime='10:00:00', "
                               "FileLastWriteDate='2011/01/02', FileLastWriteTime='10:00:00', FileSize='1'"));
    showResults({{dir, "wide.jpg"}});
    const auto details = [&] { return w->rtfIPTC->toPlainText(); };

    // Right-click on the image: it is shown in the view, and its menu turns it.
    ui.chooseMenuItem(QStringLiteral("+ 90°"));
    QTest::mouseClick(w->ImageThumb[0], Qt::RightButton);
    ASSERT_TRUE(ui.boxes().isEmpty());
    ASSERT_EQ(QImage(path).size(), QSize(48, 64));

    // ScannedRow gives the row a scan of the file would store now, the reference for each column.
    const QMap<QString, QString> scanned = ScannedRow(dir, QStringLiteral("wide.jpg"));
    ASSERT_FALSE(scanned.isEmpty());
    // The rewrite gave the file a new modification time, so the reference date differs from 2011.
    EXPECT_NE(scanned[QStringLiteral("FileLastWriteDate")], QStringLiteral("2011/01/02"));
    for (const char* column : {"Width", "Height", "FileSize", "FileCreationDate", "FileCreationTime", "FileLastWriteDate",
                               "FileLastWriteTime"})
        EXPECT_EQ(rowValue(QLatin1String(column), dir, QStringLiteral("wide.jpg")), scanned[QLatin1String(column)]) << column;
    EXPECT_TRUE(details().contains(QStringLiteral("Last modified: ") + scanned[QStringLiteral("FileLastWriteDate")] +
                                   QLatin1Char(' ') + scanned[QStringLiteral("FileLastWriteTime")]))
        << details().toStdString();
}

TEST_F(ImageCommands, aFailedRotationShowsItsBoxAndLeavesFileAndRow)
{
    const QString dir = folder.path();
    const QByteArray jpeg = JpegBuilder(64, 48).build();
    // Cutting 40 bytes off the end leaves a JPEG the rotation cannot process.
    const QString path = folder.write(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() - 40));
    addImages({Row{{QStringLiteral("Folder"), dir}, {QStringLiteral("File"), QStringLiteral("cut.jpg")},
                   {QStringLiteral("Width"), QStringLiteral("64")}}});
    showResults({{dir, "cut.jpg"}});
    const QByteArray bytes = FileBytes(path);
    popupOn(0);
    ui.answerBox(MsgResult::Ok);
    w->mnuPopupRotateAngle[0]->trigger();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith(QStringLiteral("Cannot rotate '") + path + QStringLiteral("'")));
    EXPECT_EQ(FileBytes(path), bytes);
    // A failed rotation writes no thumbnail.
    EXPECT_FALSE(ThumbStore::exists(path));
    EXPECT_EQ(rowValue(QStringLiteral("Width"), dir, QStringLiteral("cut.jpg")), QStringLiteral("64"));
    // The wait cursor shown during the rotation is removed on failure too.
    EXPECT_FALSE(ui.waitCursor()) << "the normal pointer is back";
}

// A named pipe called like a picture: opening it to read would wait for a writer for ever. The
// rotation refuses it with its box, and every other reader and writer refuses it too. (A reader
// that waited would hang this test.)
TEST_F(ImageCommands, aNamedPipeIsRefusedByEveryCommandThatOpensAFile)
{
    const QString dir = folder.path();
    const QString pipe = dir + QStringLiteral("x.jpg");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QDir().mkpath(dir + ThumbStore::folderName());
    // A second pipe sits where the thumbnail of y.jpg would be, to test the thumbnail reader.
    ASSERT_EQ(mkfifo(QFile::encodeName(ThumbStore::thumbPath(dir + QStringLiteral("y.jpg"))).constData(), 0600), 0);
    addImages({Row{{QStringLiteral("Folder"), dir}, {QStringLiteral("File"), QStringLiteral("x.jpg")},
                   {QStringLiteral("Width"), QStringLiteral("64")}}});
    showResults({{dir, "x.jpg"}});
    ui.dismissMenu();
    // The right-click sets the popup slot the way a user does.
    QTest::mouseClick(w->ImageThumb[0], Qt::RightButton);
    ui.answerBox(MsgResult::Ok);
    w->mnuPopupRotateAngle[1]->trigger();
    ASSERT_EQ(ui.boxes().size(), 1);
    // The reason is the program's own not-a-regular-file text, after the path line.
    EXPECT_EQ(ui.boxes()[0].text, "Cannot rotate '" + pipe + "'\r\n" + NotRegularFileReason());
    EXPECT_EQ(rowValue(QStringLiteral("Width"), dir, QStringLiteral("x.jpg")), QStringLiteral("64"));

    ImageMetadata metadata;
    // Metadata read from the pipe comes back empty rather than waiting.
    ReadImageMetadata(pipe, metadata);
    EXPECT_TRUE(metadata.XmpPacket.isEmpty());
    ui.clearRecords();
    ui.answerBox(MsgResult::Ok);
    // A rewrite with the pipe as source and destination fails with one box.
    EXPECT_FALSE(RewriteJpegMetadata(pipe, pipe, true, EditorFieldValues(), RewriteOptions(), metadata));
    EXPECT_EQ(ui.boxes().size(), 1);
    QString reason;
    // The copy gives the same reason and creates no destination file.
    EXPECT_FALSE(CopyFileWhole(pipe, dir + QStringLiteral("copy.jpg"), reason));
    EXPECT_EQ(reason, NotRegularFileReason());
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("copy.jpg")));
    EXPECT_TRUE(ThumbStore::read(dir + QStringLiteral("y.jpg")).isEmpty());
    // An unreadable file gives orientation 1, the EXIF value for an upright picture.
    EXPECT_EQ(ReadExifOrientation(pipe), 1);
    EXPECT_TRUE(ReadPictureFile(pipe, [](const QSize& s) { return s; }).image.isNull());
    // A refused file is measured as width "0".
    EXPECT_EQ(MeasureScanImage(pipe, QStringLiteral("1"), QStringLiteral("JPG"), true, 420).width,
              QStringLiteral("0"));
    XmlDocument document;
    EXPECT_FALSE(document.loadFile(pipe));
}

// ---- e-mail ----

TEST_F(ImageCommands, mailMarksTheImageAndSendsTheMarkedImagesWithTheirMetadata)
{
    const QString dir = folder.path();
    const QString path = addJpeg(dir, QStringLiteral("a.jpg"));
    // Padded, line-broken and empty-looking values test how the mail body cleans them.
    queryColumn(QStringLiteral("update Images set ObjectName='Quay', City='  Paris\r\n\r\n', XMPCopyrightStatus='1', "
                               "Caption='\r\n' where File='a.jpg'"));
    showResults({{dir, "a.jpg"}});
    popupOn(0);
    w->mnuPopupSendMail->trigger();

    // Sending marks the picture, so its CheckMark is no longer empty.
    EXPECT_FALSE(rowValue(QStringLiteral("CheckMark"), dir, QStringLiteral("a.jpg")).isEmpty());
    ASSERT_EQ(shell.mails.size(), 1);
    // The "\n" escape of the language text comes out as a line break, and the product's web
    // address follows the text after a space.
    const QString trailer = QStringLiteral("\r\n\r\nSent with Marbotane. ") + QLatin1String(ProductWebAddress);
    const QString body = QStringLiteral("==========\r\nImage: a.jpg\r\nObject name: Quay\r\nCity: Paris\r\n"
                                        "Caption: \r\nCopyright status: Copyrighted\r\n\r\n")
                         + trailer;
    // The subject fills "%" with the count, and the picture is attached by its full path.
    EXPECT_EQ(shell.mails[0], QStringList({"--utf8", "--subject", "1 images", "--body", body, "--attach", path}));
    // The marked images become the result.
    EXPECT_EQ(resultEntries(), QList<Entry>({{dir, "a.jpg"}})) << "the marked images are the result";

    // Nothing marked passes the modification filter: an empty message but for the trailer.
    ModifiedFilter = 1;
    queryColumn(QStringLiteral("update Images set LastRevisionDate='2024-01-01'"));
    showResults({{dir, "a.jpg"}});
    w->mnuPopupSendMail->trigger();
    ASSERT_EQ(shell.mails.size(), 2);
    EXPECT_EQ(shell.mails[1], QStringList({"--utf8", "--subject", "0 images", "--body", trailer}));
}

TEST_F(ImageCommands, aMailProgramThatCannotStartIsReported)
{
    // The desktop's own xdg-email, on a search path where it is missing.
    struct DesktopMail : RecordingShell {
        // The override skips the recording and calls the desktop shell's real composeMail, so the
        // failure callback actually runs.
        void composeMail(const QStringList& arguments, std::function<void(const QString&)> failed) override
        {
            DesktopShell::composeMail(arguments, failed);
        }
    } desktop;
    QTemporaryDir empty;
    EnvironmentOverride environment;
    // A PATH holding only an empty folder means the mail program cannot be found.
    environment.set("PATH", QFile::encodeName(empty.path()));
    const QString dir = folder.path();
    addJpeg(dir, QStringLiteral("a.jpg"));
    showResults({{dir, "a.jpg"}});
    popupOn(0);
    ui.answerBox(MsgResult::Ok);
    w->mnuPopupSendMail->trigger();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith(QStringLiteral("Cannot start the mail program\r\n")));
}

// ---- the busy guard ----

TEST_F(ImageCommands, whileALongOperationRunsNoCommandTouchesFileOrCatalogue)
{
    const QString dir = folder.path();
    const QString path = addJpeg(dir, QStringLiteral("a.jpg"));
    showResults({{dir, "a.jpg"}});
    const QByteArray bytes = FileBytes(path);
    popupOn(0);
    page->SetSlotHighlight(0, true);
    // The guard is held to the end of the test, over all six commands.
    BusyGuard busy;
    const std::function<void()> commands[] = {
        [&] { w->mnuDelete->trigger(); },
        [&] { w->Form_KeyDown(Qt::Key_Delete, Qt::NoModifier); },
        [&] { w->mnuRename->trigger(); },
        [&] { w->mnuPopupRotateAngle[1]->trigger(); },
        [&] { w->mnuPopupSendMail->trigger(); },
        [&] { w->mnuCopyImages_Click(); },
    };
    for (const auto& command : commands)
        command();
    // Each command beeps once, and none touches the file, the mark or the mail.
    EXPECT_EQ(ui.beeps(), int(std::size(commands)));
    EXPECT_EQ(FileBytes(path), bytes);
    EXPECT_EQ(rowValue(QStringLiteral("CheckMark"), dir, QStringLiteral("a.jpg")), QString());
    EXPECT_TRUE(shell.mails.isEmpty());
}

// A user's translation made before the trash, the file checks and the rotation had their texts
// lacks their keys: the Delete key's question and refusal and a failed rotation's box show the
// English texts, not blanks, while the texts the translation has stay in its language.
TEST_F(ImageCommands, aTranslationWithoutTheNewerKeysShowsTheirEnglishTexts)
{
    // The language files are read from the source tree's data folder.
    const auto shipped = [](const char* file) {
        QFile f(QStringLiteral(MARBOTANE_SOURCE_DIR "/data/Marbotane-Language/") + QLatin1String(file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
        return QString::fromUtf8(f.readAll());
    };
    folder.write(QStringLiteral("Marbotane-Language/English.xml"), shipped("English.xml").toUtf8());
    QString french = shipped("French.xml");
    // These keys are removed, so their texts must come from English.
    for (const char* key : {"MoveToTrash", "CannotMoveToTrash", "NoFileNamed", "FolderNotTrashed", "FileDoesNotExist",
                            "NotRegularFile", "ImagesNotCopied", "CannotRotate", "CannotStartMail", "MailProgramEnded",
                            "FopTimedOut", "FopFailed", "LeftoversRemoved"}) {
        const qsizetype before = french.size();
        // Each removal takes the element with the whitespace before it.
        french.remove(QRegularExpression(QStringLiteral("\\s*<%1>[^<]*</%1>").arg(QLatin1String(key))));
        // The text must shrink, which proves each key was present before its removal.
        ASSERT_LT(french.size(), before) << key;
    }
    folder.write(QStringLiteral("Marbotane-Language/French.xml"), french.toUtf8());
    // English again at the end, so that Qt's own texts are English for the tests that follow.
    const struct Restore {
        // The destructor restores English even when an ASSERT ends the test early.
        ~Restore()
        {
            CurrentLanguage = QStringLiteral("English");
            LoadLanguageFile();
            LanguageTexts::clear();
        }
    } restore;
    CurrentLanguage = QStringLiteral("French");
    LoadLanguageFile();
    // A French text for a key left in place proves the French file was loaded.
    EXPECT_EQ(Txt(QStringLiteral("Messages/UnknownDatabase")), QStringLiteral("Ce catalogue est introuvable :"));

    const QString dir = subfolder(QStringLiteral("pictures"));
    const QString folderNamedLikeAPicture = dir + QStringLiteral("it's.jpg");
    // A folder named like a picture produces the folder refusal.
    QDir().mkpath(folderNamedLikeAPicture);
    const QString pipe = dir + QStringLiteral("x.jpg");
    // A pipe produces the not-a-regular-file refusal of the rotation.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    addImages({Row{{QStringLiteral("Folder"), dir}, {QStringLiteral("File"), QStringLiteral("it's.jpg")}},
               Row{{QStringLiteral("Folder"), dir}, {QStringLiteral("File"), QStringLiteral("x.jpg")}}});
    showResults({{dir, "it's.jpg"}, {dir, "x.jpg"}});
    w->show();
    w->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(w->isActiveWindow());
    QTest::mouseClick(w->ImageThumb[0], Qt::LeftButton);
    ASSERT_EQ(w->CurrentSlot(), 0);
    ui.clearRecords();
    ui.answerBox(MsgResult::Yes).answerBox(MsgResult::Ok);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_Delete);
    ASSERT_EQ(ui.boxes().size(), 2);
    // The question and the refusal show the English texts, because the French file now lacks their
    // keys.
    EXPECT_EQ(ui.boxes()[0].text, "Move this file to the trash?\r\n" + folderNamedLikeAPicture);
    EXPECT_EQ(ui.boxes()[1].text,
              "Cannot move '" + folderNamedLikeAPicture + "' to the trash\r\nA folder is not moved to the trash");

    ui.clearRecords();
    ui.dismissMenu();
    QTest::mouseClick(w->ImageThumb[1], Qt::RightButton);
    ui.answerBox(MsgResult::Ok);
    w->mnuPopupRotateAngle[1]->trigger();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].text, "Cannot rotate '" + pipe + "'\r\nThis is not a regular file.");
}

TEST_F(ImageCommands, aDeletedFileLeavesTheGridEvenWhenTheCatalogueCannotBeOpened)
{
    QTemporaryDir home;
    EnvironmentOverride environment;
    environment.set("HOME", QFile::encodeName(home.path()));
    environment.set("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/share")));
    QDir().mkpath(home.path() + QStringLiteral("/share"));
    const QString dir = folder.path();
    const QString path = addJpeg(dir, QStringLiteral("a.jpg"));
    showResults({{dir, "a.jpg"}});
    // The catalogue goes missing after the result is shown. The file is trashed anyway, the grid
    // follows, and a second box reports the catalogue.
    CatalogueDbPath = folder.file(QStringLiteral("gone.db"));
    popupOn(0);
    ui.answerBox(MsgResult::Yes).answerBox(MsgResult::Ok);
    w->mnuDelete->trigger();
    EXPECT_FALSE(QFile::exists(path));
    // The entry is blanked even though the catalogue could not be updated.
    EXPECT_EQ(resultEntries(), QList<Entry>({{"", ""}}));
    EXPECT_FALSE(page->SlotHoldsImage(0));
    ASSERT_EQ(ui.boxes().size(), 2);
    EXPECT_TRUE(ui.boxes()[1].text.startsWith(QStringLiteral("Cannot open '") + CatalogueDbPath + QStringLiteral("'\r\n")));
}

// ---- copy of the result ----

namespace {

// Chooses the folder in the copy window and presses Copy (or Cancel).
std::function<void(QDialog&)> CopyInto(const QString& destination, bool copy = true)
{
    // The handler for the modal copy window: it sets the folder list to the destination, then
    // presses OK or Cancel.
    return [destination, copy](QDialog& dialog) {
        // The modal is expected to be the folder window; a different dialog would throw bad_cast.
        auto& window = dynamic_cast<frmFolderSelected&>(dialog);
        EXPECT_TRUE(window.setDirListPath(destination));
        if (copy)
            window.cmdOK_Click();
        else
            window.cmdCancel_Click();
    };
}

} // namespace

// The boxes of the trash and of the copy speak the chosen language, as the shipped language
// files word them: the Delete key on a thumbnail asks, a folder in place of the file is refused
// with the trash's reason, and a copy whose source is a folder says how many failed, which and why.
TEST_F(ImageCommands, trashAndCopyBoxesSpeakTheChosenLanguage)
{
    // The shipped files are copied where LoadLanguageFile reads them, so the boxes use their real
    // wording.
    for (const char* file : {"English.xml", "French.xml"}) {
        QFile shipped(QStringLiteral(MARBOTANE_SOURCE_DIR "/data/Marbotane-Language/") + QLatin1String(file));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << file;
        folder.write(QStringLiteral("Marbotane-Language/") + QLatin1String(file), shipped.readAll());
    }
    const QString dir = subfolder(QStringLiteral("pictures"));
    const QString dest = subfolder(QStringLiteral("dest"));
    const QString path = dir + QStringLiteral("it's.jpg");
    // A folder at the picture's path makes both the trash and the copy refuse it.
    QDir().mkpath(path);
    addImages({Row{{QStringLiteral("Folder"), dir}, {QStringLiteral("File"), QStringLiteral("it's.jpg")}}});
    w->show();
    // English last, so that Qt's own texts are English again for the tests that follow.
    const struct Restore {
        ~Restore() { LanguageTexts::clear(); }
    } restore;
    const struct {
        // French comes first, so the shipped English texts are loaded last.
        const char* language;
        QString question, refusal, copyFailure;
    } cases[] = {
        {"French", "Mettre ce fichier à la corbeille ?\r\n" + path,
         "Impossible de mettre « " + path + " » à la corbeille\r\nUn dossier n'est pas mis à la corbeille",
         "Images qui n'ont pas pu être copiées : 1 sur 1\r\nImpossible de copier « " + path
             + " »\r\nCe n'est pas un fichier ordinaire."},
        {"English", "Move this file to the trash?\r\n" + path,
         "Cannot move '" + path + "' to the trash\r\nA folder is not moved to the trash",
         "1 of 1 images could not be copied\r\nCannot copy '" + path + "'\r\nThis is not a regular file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        CurrentLanguage = QLatin1String(c.language);
        LoadLanguageFile();
        showResults({{dir, "it's.jpg"}});
        ui.clearRecords();
        w->activateWindow();
        QApplication::processEvents();
        ASSERT_TRUE(w->isActiveWindow());
        QTest::mouseClick(w->ImageThumb[0], Qt::LeftButton);
        ASSERT_EQ(w->CurrentSlot(), 0);
        ui.answerBox(MsgResult::Yes).answerBox(MsgResult::Ok);
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
        QTest::keyClick(focus, Qt::Key_Delete);
        ASSERT_EQ(ui.boxes().size(), 2);
        EXPECT_EQ(ui.boxes()[0].text, c.question);
        EXPECT_EQ(ui.boxes()[1].text, c.refusal);
        // The refused folder is still in place after each language.
        EXPECT_TRUE(QFileInfo(path).isDir());

        ui.clearRecords();
        // The copy window is driven to the destination, and the failure box is answered Ok.
        ui.driveModal(CopyInto(dest)).answerBox(MsgResult::Ok);
        w->mnuCopyImages_Click();
        ASSERT_EQ(ui.boxes().size(), 1);
        EXPECT_EQ(ui.boxes()[0].text, c.copyFailure);
    }
}

TEST_F(ImageCommands, copyPutsEveryResultImageAndItsThumbnailInTheChosenFolder)
{
    const QString one = subfolder(QStringLiteral("one"));
    const QString two = subfolder(QStringLiteral("two"));
    const QString dest = subfolder(QStringLiteral("dest"));
    addJpeg(one, QStringLiteral("a.jpg"), QSize(16, 16));
    addJpeg(one, QStringLiteral("same.jpg"), QSize(16, 16));
    const QString later = addJpeg(two, QStringLiteral("same.jpg"), QSize(32, 16));
    ASSERT_TRUE(ThumbStore::write(one + QStringLiteral("a.jpg"), QImage(8, 8, QImage::Format_RGB32)));
    // An older a.jpg already in the destination is replaced.
    folder.write(QStringLiteral("dest/a.jpg"), "an older copy");
    // Two entries share the name same.jpg, and the last entry is blank.
    showResults({{one, "a.jpg"}, {one, "same.jpg"}, {two, "same.jpg"}, {"", ""}});

    ui.driveModal(CopyInto(dest)).answerBox(MsgResult::Ok);
    w->mnuCopyImages_Click();
    ASSERT_EQ(ui.boxes().size(), 1);
    // Only one copy took a numbered name, same (2).jpg; replacing the older a.jpg does not count
    // as a rename.
    EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("Renamed: 1"));
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Information);
    ui.clearRecords();
    EXPECT_EQ(FileBytes(dest + QStringLiteral("a.jpg")), FileBytes(one + QStringLiteral("a.jpg")));
    EXPECT_EQ(FileBytes(dest + QStringLiteral("same.jpg")), FileBytes(one + QStringLiteral("same.jpg")));
    EXPECT_EQ(FileBytes(dest + QStringLiteral("same (2).jpg")), FileBytes(later)) << "the later entry takes a new name";
    EXPECT_TRUE(ThumbStore::exists(dest + QStringLiteral("a.jpg")));
    // The chosen folder is kept in memory and in the settings.
    EXPECT_EQ(DestinationFolder, dest);
    EXPECT_EQ(setting(QStringLiteral("Configuration"), QStringLiteral("DestinationFolder")), dest);

    // Into a source folder, with one source gone: its own files stay whole and unreported.
    QFile::remove(one + QStringLiteral("same.jpg"));
    const QByteArray own = FileBytes(two + QStringLiteral("same.jpg"));
    showResults({{two, "same.jpg"}, {one, "a.jpg"}, {one, "same.jpg"}});
    ui.driveModal(CopyInto(two)).answerBox(MsgResult::Ok);
    w->mnuCopyImages_Click();
    ASSERT_EQ(ui.boxes().size(), 1);
    // One of the three entries failed; the box names it and gives the system's reason.
    EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("1 of 3 images could not be copied\r\nCannot copy '") + one
                                      + QStringLiteral("same.jpg'\r\nNo such file or directory"));
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Warning);
    EXPECT_EQ(FileBytes(two + QStringLiteral("same.jpg")), own);
    // Copying two/same.jpg into its own folder leaves it whole and makes no numbered copy of it.
    EXPECT_FALSE(QFile::exists(two + QStringLiteral("same (2).jpg")));
    EXPECT_TRUE(QFile::exists(two + QStringLiteral("a.jpg")));

    // Cancel copies and stores nothing.
    ui.driveModal(CopyInto(dest, false));
    w->mnuCopyImages_Click();
    EXPECT_EQ(DestinationFolder, two);
    EXPECT_FALSE(QFile::exists(dest + QStringLiteral("b.jpg")));
}

TEST_F(ImageCommands, imagesOfTheResultThatShareANameAreAllCopiedUnderNumberedNames)
{
    // Eight results a.jpg and b.jpg from four folders, each picture and thumbnail its own.
    QList<Entry> entries;
    QStringList sources;
    for (int f = 1; f <= 4; ++f) {
        const QString from = subfolder(QStringLiteral("f%1").arg(f));
        for (const char* name : {"a.jpg", "b.jpg"}) {
            // Width 8·f, plus 1 for b, makes every source distinct; the thumbnail colour also
            // differs by folder and by name.
            const QString source = addJpeg(from, QLatin1String(name), QSize(8 * f + (name[0] == 'b'), 8));
            QImage thumb(4, 4, QImage::Format_RGB32);
            thumb.fill(QColor(f * 40, name[0] == 'b' ? 200 : 0, 0));
            ASSERT_TRUE(ThumbStore::write(source, thumb));
            entries << Entry{from, QLatin1String(name)};
            sources << source;
        }
    }
    const auto copyAll = [&](const QString& dest) {
        showResults(entries);
        ui.driveModal([dest](QDialog& dialog) {
            auto& window = dynamic_cast<frmFolderSelected&>(dialog);
            EXPECT_TRUE(window.setDirListPath(dest));
            // The OK button is clicked with the mouse, not called directly.
            QTest::mouseClick(window.cmdOK, Qt::LeftButton);
        });
        ui.answerBox(MsgResult::Ok);
        w->mnuCopyImages_Click();
    };
    // Names are listed in entry order: the first a and the first b keep their names, and each
    // later twin takes the next number.
    const QStringList names{"a.jpg", "b.jpg", "a (2).jpg", "b (2).jpg", "a (3).jpg", "b (3).jpg", "a (4).jpg", "b (4).jpg"};

    const QString empty = subfolder(QStringLiteral("empty"));
    copyAll(empty);
    ASSERT_EQ(ui.boxes().size(), 1);
    // Six of the eight copies took numbered names.
    EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("Renamed: 6"));
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(QDir(empty).entryList(QDir::Files, QDir::Name), sorted);
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(FileBytes(empty + names[i]), FileBytes(sources[i])) << names[i].toStdString();
        EXPECT_EQ(ThumbStore::readImage(empty + names[i]).pixelColor(0, 0), ThumbStore::readImage(sources[i]).pixelColor(0, 0))
            << names[i].toStdString();
    }

    // A file that was there before the run is replaced by the first of its name, as ever; a
    // numbered name that is taken already is passed over.
    const QString used = subfolder(QStringLiteral("used"));
    // The pre-existing a.jpg is replaced by the first a.
    folder.write(QStringLiteral("used/a.jpg"), "before the run");
    // "A (2).JPG" counts as taken despite its letter case, so the numbering skips (2).
    folder.write(QStringLiteral("used/A (2).JPG"), "kept");
    ui.clearRecords();
    copyAll(used);
    EXPECT_EQ(ui.boxes().value(0).text, QStringLiteral("Renamed: 6"));
    EXPECT_EQ(FileBytes(used + QStringLiteral("a.jpg")), FileBytes(sources[0]));
    EXPECT_EQ(folder.read(QStringLiteral("used/A (2).JPG")), "kept");
    // Because (2) is skipped, the second a goes to a (3), the third to a (4) and the fourth to a
    // (5).
    EXPECT_EQ(FileBytes(used + QStringLiteral("a (3).jpg")), FileBytes(sources[2]));
    EXPECT_EQ(FileBytes(used + QStringLiteral("a (5).jpg")), FileBytes(sources[6]));

    // Into the folder of the third and fourth results: the images there keep their place and
    // the others of their names are numbered around them.
    const QString third = entries[2].first;
    ui.clearRecords();
    copyAll(third);
    EXPECT_EQ(ui.boxes().value(0).text, QStringLiteral("Renamed: 6"));
    // f2's own a.jpg keeps its name; f1's a takes a (2), and f4's b ends at b (4).
    EXPECT_EQ(FileBytes(third + QStringLiteral("a.jpg")), FileBytes(sources[2]));
    EXPECT_EQ(FileBytes(third + QStringLiteral("a (2).jpg")), FileBytes(sources[0]));
    EXPECT_EQ(FileBytes(third + QStringLiteral("b (4).jpg")), FileBytes(sources[7]));
}

TEST_F(ImageCommands, aCopyThatCannotCompleteLeavesTheEarlierFileWhole)
{
    const QString dir = folder.path();
    const QString source = addJpeg(dir, QStringLiteral("big.jpg"), QSize(64, 48));
    // An 8 KB file system, so a full disk is real and not simulated.
    SmallFileSystem small(folder.file(QStringLiteral("small")), "8k");
    if (!small.mounted())
        GTEST_SKIP() << "no right to mount a small file system";
    // The earlier copy fills the small disk: a new copy cannot be written beside it.
    QByteArray earlier(5000, 'e');
    // The 5000-byte earlier copy takes most of the space.
    folder.write(QStringLiteral("small/big.jpg"), earlier);
    QFile grow(source);
    ASSERT_TRUE(grow.open(QIODevice::Append));
    // The source grows by 6000 bytes, so the new copy cannot fit beside the earlier one.
    grow.write(QByteArray(6000, '\0'));
    grow.close();
    QString reason;
    EXPECT_FALSE(CopyFileWhole(source, folder.file(QStringLiteral("small/big.jpg")), reason));
    // The failed copy leaves the earlier file's bytes untouched.
    EXPECT_EQ(folder.read(QStringLiteral("small/big.jpg")), earlier);
    // No temporary file is left beside it either.
    EXPECT_EQ(QDir(folder.file(QStringLiteral("small"))).entryList(QDir::Files | QDir::Hidden), QStringList{"big.jpg"});
}

// The copy's box names the first image that could not be copied and why: a read-only folder
// and a full disk, each for real on a small file system of its own.
TEST_F(ImageCommands, aFailedCopyNamesTheFirstImageAndTheReason)
{
    const QString dir = subfolder(QStringLiteral("pictures"));
    QList<Entry> entries;
    for (const char* name : {"a.jpg", "b.jpg"}) {
        const QString source = addJpeg(dir, QLatin1String(name));
        QFile grow(source);
        ASSERT_TRUE(grow.open(QIODevice::Append));
        // Each source grows by 20000 bytes, more than the 8 KB disk holds.
        grow.write(QByteArray(20000, '\0'));
        entries << Entry{dir, QLatin1String(name)};
    }
    // The command is enabled by hand because showResults runs no search, and QAction::trigger does
    // nothing on a disabled action.
    frmMarbotane::EnableCommand(w->mnuCopyImages, true); // as a search does
    const struct {
        const char* what;
        bool readOnly;
        const char* reason;
    } cases[] = {
        {"a read-only folder", true, "Read-only file system"},
        {"a full disk", false, "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString dest = folder.file(QLatin1String(c.readOnly ? "read-only" : "full")) + QLatin1Char('/');
        SmallFileSystem small(dest, "8k");
        if (!small.mounted())
            GTEST_SKIP() << "no right to mount a small file system";
        // Short-circuit evaluation: makeReadOnly runs only in the read-only case.
        ASSERT_TRUE(!c.readOnly || small.makeReadOnly());
        showResults(entries);
        ui.clearRecords();
        ui.driveModal(CopyInto(dest)).answerBox(MsgResult::Ok);
        w->mnuCopyImages->trigger();
        ASSERT_EQ(ui.boxes().size(), 1);
        EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Warning);
        // Both images fail, and the box names the first one, a.jpg, with the system's reason.
        EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("2 of 2 images could not be copied\r\nCannot copy '") + dir
                                          + QStringLiteral("a.jpg'\r\n") + QLatin1String(c.reason));
        // The destination is left completely empty, hidden files included.
        EXPECT_TRUE(QDir(dest).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
}

// A copy killed half-way (here by the file-size limit, whose signal ends the process) leaves
// only the writers' hidden temporary file: the next scan catalogues nothing of it, and removes
// it once it is old.
TEST_F(ImageCommands, aCopyKilledHalfWayLeavesNothingTheScanCatalogues)
{
    const QString source = addJpeg(folder.path(), QStringLiteral("big.jpg"));
    {
        QFile grow(source);
        ASSERT_TRUE(grow.open(QIODevice::Append));
        grow.write(QByteArray(300000, '\0'));
    }
    const QString dest = subfolder(QStringLiteral("catalogued"));
    // The child may write at most 100000 bytes before the kernel sends SIGXFSZ.
    constexpr rlim_t Written = 100000;
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        // A core dump is turned off, and the default SIGXFSZ action ends the child at the limit.
        const rlimit small{Written, Written};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, SIG_DFL);
        ::setrlimit(RLIMIT_FSIZE, &small);
        QString reason;
        CopyFileWhole(source, dest + QStringLiteral("big.jpg"), reason);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have died from the file-size signal, in the middle of the copy.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the copy was not killed half-way";

    const QFileInfoList left = QDir(dest).entryInfoList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    const QString temporary = left[0].fileName();
    // The leftover is hidden, starting with ".", and named after the target with this prefix.
    EXPECT_TRUE(temporary.startsWith(QStringLiteral(".big.jpg.marbotane-"))) << temporary.toStdString();
    // It holds exactly the bytes written before the limit.
    EXPECT_EQ(left[0].size(), qint64(Written));
    // A scan catalogues neither the temporary file nor the target.
    EXPECT_TRUE(ScannedRow(dest, temporary).isEmpty());
    EXPECT_TRUE(ScannedRow(dest, QStringLiteral("big.jpg")).isEmpty());
    // A fresh leftover survives the scan.
    EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden), QStringList{temporary}) << "too young to be removed";
    {
        QFile old(left[0].filePath());
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        // Dated two hours back, the leftover is old enough for the next scan to remove it.
        ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-7200), QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(ScannedRow(dest, temporary).isEmpty());
    EXPECT_TRUE(QDir(dest).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ImageCommands, theCopyWindowOpensOnTheLastFolderAndKeepsARootAsItIs)
{
    const QString dest = subfolder(QStringLiteral("dest"));
    DestinationFolder = dest;
    frmFolderSelected window;
    window.Form_Load();
    // The window opens on the stored folder; its path has no trailing "/".
    EXPECT_EQ(window.dirListPath() + QLatin1Char('/'), dest);
    // The drive list starts with the root "/".
    EXPECT_EQ(window.drvList->itemText(0), QStringLiteral("/"));
    showResults({});
    // An empty result set still lets the root be chosen.
    EXPECT_TRUE(window.setDirListPath(QStringLiteral("/")));
    window.cmdOK_Click();
    // The root is stored as "/" with no extra slash added.
    EXPECT_EQ(DestinationFolder, QStringLiteral("/"));
}
