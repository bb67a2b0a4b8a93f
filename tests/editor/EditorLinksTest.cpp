// The editor's links: only web addresses open from the web links, the mail link encodes its
// address and subject, and the XMP panels link asks before it closes the editor.
#include <QTest>

#include "EditorFixture.h"
#include "editor/frmXMPCustomized.h"
#include "support/JpegBuilder.h"
#include "support/RecordingShell.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

// The RecordingShell collects in opened each target that a link hands to the desktop, so the tests
// compare lists instead of watching for launched programs.
class EditorLinksTest : public EditorFixture {
protected:
    RecordingShell shell;
};

TEST_F(EditorLinksTest, webLinksOpenOnlyWebAddresses)
{
    folder.write("a.jpg", JpegBuilder().build());
    frmEditIPTC& w = open();
    struct Case {
        int link, field;
        const char* text;
        bool opened;
    };
    // Link 0 reads field 49 and link 1 reads field 44. Only the web and ftp addresses are opened.
    // Paths, file, mail and script addresses are each refused with one beep and no open.
    const Case cases[] = {
        {0, 49, "https://example.org", true}, {1, 44, "ftp://example.org/x", true},
        {0, 49, "/usr/bin/xterm", false},     {1, 44, "file:///etc/passwd", false},
        {1, 44, "mailto:a@b.c", false},       {0, 49, "javascript:alert(1)", false},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the comparison sees only this case's open. The beep count is
        // also taken as a difference from this point.
        shell.opened.clear();
        const int beeps = ui.beeps();
        w.txtIPTC[c.field]->setText(QString::fromLatin1(c.text));
        w.lblLink_Click(c.link);
        EXPECT_EQ(shell.opened, c.opened ? QStringList{QString::fromLatin1(c.text)} : QStringList()) << c.text;
        EXPECT_EQ(ui.beeps(), beeps + (c.opened ? 0 : 1)) << c.text;
    }
    // An empty field: nothing at all.
    shell.opened.clear();
    w.txtIPTC[49]->setText(QString());
    w.lblLink_Click(0);
    EXPECT_TRUE(shell.opened.isEmpty());

    // A real mouse double-click on the IPTC picture, not a direct handler call, opens the IPTC
    // site.
    QTest::mouseDClick(w.ImageIPTC, Qt::LeftButton);
    EXPECT_EQ(shell.opened, QStringList{"https://iptc.org/"});
}

TEST_F(EditorLinksTest, theMailLinkEncodesAddressAndSubject)
{
    // The space and the ampersand in the file name show the subject's encoding: they become %20
    // and %26, so the & cannot start a new query parameter.
    EditedImageFile = QStringLiteral("x & y.jpg");
    folder.write("x & y.jpg", JpegBuilder().build());
    frmEditIPTC& w = open();
    w.txtIPTC[43]->setText(QStringLiteral("a@b.c"));
    w.lblLink_Click(2);
    EXPECT_EQ(shell.opened, QStringList{"mailto:a@b.c?subject=x%20%26%20y.jpg"});

    // The thumbnail of an image whose file has gone opens nothing and says nothing.
    shell.opened.clear();
    // The file is deleted after the editor has opened it, so only the thumbnail's double-click
    // meets the missing file.
    QFile::remove(folder.file("x & y.jpg"));
    emit w.ImageThumbSmall->doubleClicked();
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_TRUE(ui.boxes().isEmpty());
}

TEST_F(EditorLinksTest, theXmpPanelsLinkClosesTheEditorOnlyOnYes)
{
    folder.write("a.jpg", JpegBuilder().build());
    frmEditIPTC& w = open();
    w.txtIPTC[0]->setText(QStringLiteral("kept"));
    // On No, exactly one question box is shown, and the editor stays open with its typed text
    // untouched.
    ui.answerBox(MsgResult::No);
    w.lblXMPCustomizedFieldNames_Click();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].title, Txt(QStringLiteral("Interface/XMPCustomFieldNames")));
    EXPECT_EQ(ui.boxes()[0].text, Txt(QStringLiteral("Messages/StopEditMetadata")));
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui.boxes()[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txtIPTC[0]->text(), QStringLiteral("kept"));

    bool editorGone = false;
    // On Yes, the modal XMP names dialog opens after the editor has gone. The callback records
    // that and then rejects the dialog so the test can continue. It is the one dialog recorded.
    ui.answerBox(MsgResult::Yes).driveModal([&](QDialog& d) {
        editorGone = !w.isVisible();
        EXPECT_TRUE(dynamic_cast<frmXMPCustomized*>(&d));
        d.reject();
    });
    w.lblXMPCustomizedFieldNames_Click();
    EXPECT_TRUE(editorGone);
    EXPECT_EQ(ui.dialogs().size(), 1);
}

} // namespace
