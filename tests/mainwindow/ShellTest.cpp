// The shell and window services: what is opened and what is refused, the wait for a program,
// the rounded buttons, the topmost flag, the system version text and the single instance.
#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/Shell.h"
#include "platform/SingleInstance.h"
#include "platform/SystemVersion.h"
#include "platform/WindowServices.h"
#include "support/RecordingShell.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"

// Checks the platform services the main window uses, each through its public function and with no
// main window built. Opening files and mail goes through a RecordingShell, so each case sees only
// the addresses it handed to the shell. Program starts, window masks and flags, the system version
// text and the single instance are checked on real processes, widgets and a live instance server.
TEST(ShellOpenFile, opensLocalFilesAndWebAddressesButRefusesOtherSchemes)
{
    TempProgramFolder folder;
    const QString file = folder.write(QStringLiteral("Help/Manual.pdf"), "%PDF");
    struct Case {
        QString target;
        int code;
        QString opened; // empty: nothing may be opened
    };
    // Local files and folders are opened as fully encoded file URLs, while web, ftp and mail
    // addresses go through as given. A file URL given as text and a javascript address are refused
    // with access denied. A missing file and an empty target give file not found, and nothing is
    // opened for any refusal.
    const Case cases[] = {
        {file, ShellSuccess, QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)},
        {folder.path() + QStringLiteral("Help"), ShellSuccess,
         QUrl::fromLocalFile(folder.path() + QStringLiteral("Help")).toString(QUrl::FullyEncoded)},
        {QStringLiteral("https://example.org/a?b=c"), ShellSuccess, QStringLiteral("https://example.org/a?b=c")},
        {QStringLiteral("ftp://example.org/x"), ShellSuccess, QStringLiteral("ftp://example.org/x")},
        {QStringLiteral("mailto:a@b.c"), ShellSuccess, QStringLiteral("mailto:a@b.c")},
        {QStringLiteral("file:///etc/passwd"), ShellAccessDenied, QString()},
        {QStringLiteral("javascript:x"), ShellAccessDenied, QString()},
        {folder.path() + QStringLiteral("missing.jpg"), ShellFileNotFound, QString()},
        {QString(), ShellFileNotFound, QString()},
    };
    for (const Case& c : cases) {
        // A new recording shell for each case keeps the opened list to that case alone.
        RecordingShell shell;
        EXPECT_EQ(ShellOpenFile(c.target), c.code) << c.target.toStdString();
        EXPECT_EQ(shell.opened, c.opened.isEmpty() ? QStringList() : QStringList{c.opened}) << c.target.toStdString();
    }
}

TEST(ShellSendMail, percentEncodesAddressAndSubject)
{
    RecordingShell shell;
    EXPECT_EQ(ShellSendMail(QStringLiteral("a@b.c"), QStringLiteral("x & y?")), ShellSuccess);
    // The subject's space, ampersand and question mark become %20, %26 and %3F.
    EXPECT_EQ(shell.opened, QStringList{QStringLiteral("mailto:a@b.c?subject=x%20%26%20y%3F")});
    // An address cannot smuggle in a second header.
    EXPECT_EQ(MailtoAddress(QStringLiteral("a@b.c?cc=evil@x.y"), QStringLiteral("s")),
              QStringLiteral("mailto:a@b.c%3Fcc%3Devil@x.y?subject=s"));
}

TEST(ShellAndWait, reportsAProgramThatCannotStart)
{
    ScriptedUi ui;
    ui.answerBox(MsgResult::Ok);
    ShellAndWait(QStringLiteral("/nonexistent/program"));
    ASSERT_EQ(ui.boxes().size(), 1);
    const ScriptedUi::Box& box = ui.boxes().first();
    EXPECT_EQ(box.title, QStringLiteral("Marbotane"));
    EXPECT_EQ(box.icon, MsgIcon::None);
    // The box has the title Marbotane and no icon. It gives the program path, then an error
    // description after the fixed prefix, which the length check requires to be non-empty.
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Error starting App:\r\nApp: /nonexistent/program\r\nErr Desc: ")))
        << box.text.toStdString();
    EXPECT_GT(box.text.size(), QStringLiteral("Error starting App:\r\nApp: /nonexistent/program\r\nErr Desc: ").size());
}

TEST(ShellAndWait, returnsOnlyWhenTheProgramHasEnded)
{
    TempProgramFolder folder;
    const QString marker = folder.file(QStringLiteral("done"));
    // The arguments go to the program as they are: no shell splits or expands them.
    ShellAndWait(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.3; touch \"$0\""), marker});
    // The marker exists as soon as the call returns, so the call waited past the script's
    // 0.3-second sleep. The marker path reaches the script as $0.
    EXPECT_TRUE(QFileInfo::exists(marker));
}

TEST(ApplyRoundedWindow, givesTheRoundedMaskAndTheSearchButtonColour)
{
    QPushButton search;
    QPalette p = search.palette();
    p.setColor(QPalette::Button, QColor(192, 255, 192));
    search.setPalette(p);
    // The search button is the source whose colour rounded buttons copy. It is reset to null at
    // the end because the button is destroyed with the test.
    SetRoundedButtonColourSource(&search);

    QPushButton button;
    button.resize(100, 30);
    ApplyRoundedWindow(&button);
    const QRegion mask = button.mask();
    // For a 100 by 30 button the mask keeps a 2-pixel margin: x runs from 2 to 97 and y from 2 to
    // 27.
    EXPECT_EQ(mask.boundingRect(), QRect(QPoint(2, 2), QPoint(97, 27)));
    // The corners are cut by the 15-pixel ellipses; edges and inside are kept.
    for (const QPoint corner : {QPoint(2, 2), QPoint(97, 2), QPoint(2, 27), QPoint(97, 27)})
        EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint kept : {QPoint(50, 2), QPoint(2, 15), QPoint(97, 15), QPoint(50, 27), QPoint(9, 9)})
        EXPECT_TRUE(mask.contains(kept)) << kept.x() << "," << kept.y();
    // The rounded button takes the source's button colour.
    EXPECT_EQ(button.palette().color(QPalette::Button), QColor(192, 255, 192));

    // Rounding the source button itself keeps its colour.
    ApplyRoundedWindow(&search);
    EXPECT_EQ(search.palette().color(QPalette::Button), QColor(192, 255, 192));
    SetRoundedButtonColourSource(nullptr);
}

TEST(SetTopmost, setsAndClearsTheFlagWithoutMovingTheWindow)
{
    QWidget window;
    window.setGeometry(120, 140, 300, 200);
    window.show();
    const QRect before = window.geometry();
    // In Qt, changing the window flags of a shown widget hides it, so visibility and geometry are
    // checked after each call.
    SetTopmost(true, &window);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), before);
    SetTopmost(false, &window);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), before);
}

TEST(SystemVersion, namesTheSystemAndTheKernelVersion)
{
    struct Case {
        const char* kernel;
        const char* expected;
    };
    const Case cases[] = {
        {"6.1.0-18-amd64", "Debian GNU/Linux 12 (bookworm) v.6.1, Build 0"},
        {"5.15.146.1-microsoft", "Debian GNU/Linux 12 (bookworm) v.5.15, Build 146"},
        {"6", "Debian GNU/Linux 12 (bookworm) v.6.0, Build 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatSystemVersionText(QStringLiteral("Debian GNU/Linux 12 (bookworm)"), QLatin1String(c.kernel)),
                  QLatin1String(c.expected));
    // Reading the real system sets IsWindowsNT and a text that contains the marker " v.".
    ReadSystemVersion();
    EXPECT_TRUE(IsWindowsNT);
    EXPECT_TRUE(WindowsVersionText.contains(QStringLiteral(" v."))) << WindowsVersionText.toStdString();
}

TEST(SingleInstance, aSecondStartHandsOverToTheFirstOfTheSameFolderOnly)
{
    TempProgramFolder first;
    TempProgramFolder other;
    InstanceServer server;
    // The server listens under the first folder's path.
    ASSERT_TRUE(server.listen(first.path()));
    QSignalSpy requests(&server, &InstanceServer::activationRequested);

    // A start from another folder finds no server. A start from the same folder reaches it and
    // raises exactly one activation request.
    EXPECT_FALSE(ActivatePreviousInstance(other.path()));
    EXPECT_TRUE(ActivatePreviousInstance(first.path()));
    EXPECT_TRUE(requests.wait(5000));
    EXPECT_EQ(requests.count(), 1);

    // A second server for the same folder is refused while the first one lives.
    InstanceServer second;
    EXPECT_FALSE(second.listen(first.path()));
}
