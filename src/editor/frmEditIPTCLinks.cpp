// The editor's links and small handlers: the web and mail links beside their fields, the help
// page's links, the pictures that open the standards' pages or the image, a click on a panel's
// background, and leaving the editor for the definitions of the user XMP panels.
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QUrl>

#include "common/EditedImage.h"
#include "editor/EditorText.h"
#include "editor/frmEditIPTC.h"
#include "editor/frmXMPCustomized.h"
#include "platform/Shell.h"
#include "platform/UiServices.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

constexpr const char* IptcHomePage = "https://iptc.org/";
constexpr const char* XmpProductPage = "https://developer.adobe.com/xmp/";

// Double-clicks on the two pictures and clicks on the panels' backgrounds.
class EditorClickWatcher : public QObject {
public:
    EditorClickWatcher(frmEditIPTC* editor) : QObject(editor), editor_(editor) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (watched == editor_->ImageIPTC)
                editor_->ImageIPTC_DblClick();
            else if (watched == editor_->ImageXMP)
                editor_->ImageXMP_DblClick();
        } else if (event->type() == QEvent::MouseButtonPress) {
            const int frame = editor_->FrameIPTC.indexOf(watched);
            if (frame >= 0)
                editor_->FrameIPTC_Click(frame);
        }
        return false;
    }

private:
    frmEditIPTC* editor_;
};

// Only web addresses leave through these links: a path or another scheme would start a program.
bool IsWebAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == u"http" || scheme == u"https" || scheme == u"ftp");
}

} // namespace

void frmEditIPTC::ConnectLinks()
{
    auto* watcher = new EditorClickWatcher(this);
    ImageIPTC->installEventFilter(watcher);
    ImageXMP->installEventFilter(watcher);
    for (int i : FrameIPTC.indexes())
        FrameIPTC[i]->installEventFilter(watcher);
    lblLink.connectEach(&ClickLabel::clicked, this, [this](int i) { lblLink_Click(i); });
    lblLinkMore.connectEach(&ClickLabel::clicked, this, [this](int i) { lblLinkMore_Click(i); });
    connect(lblLinkNewsCodes, &ClickLabel::clicked, this, &frmEditIPTC::lblLinkNewsCodes_Click);
    connect(lblXMPCustomizedFieldNames, &ClickLabel::clicked, this, &frmEditIPTC::lblXMPCustomizedFieldNames_Click);
}

void frmEditIPTC::ImageIPTC_DblClick() { ShellOpenFile(QString::fromLatin1(IptcHomePage)); }

void frmEditIPTC::ImageXMP_DblClick() { ShellOpenFile(QString::fromLatin1(XmpProductPage)); }

void frmEditIPTC::lblLink_Click(int Index)
{
    if (Index == 2) {
        const QString address = txtIPTC[43]->text();
        if (!address.isEmpty())
            ShellSendMail(address, EditedImageFile);
        return;
    }
    const QString text = txtIPTC[Index == 0 ? 49 : 44]->text();
    if (text.isEmpty())
        return;
    if (!IsWebAddress(text)) {
        Beep();
        return;
    }
    ShellOpenFile(text);
}

void frmEditIPTC::lblLinkMore_Click(int Index) { ShellOpenFile(HelpLinkAddress(Index)); }

void frmEditIPTC::lblLinkNewsCodes_Click() { ShellOpenFile(HelpLinkAddress(6)); }

void frmEditIPTC::FrameIPTC_Click(int)
{
    if (EditorHooks().hidePopupList)
        EditorHooks().hidePopupList();
}

void frmEditIPTC::lblXMPCustomizedFieldNames_Click()
{
    if (ShowMessageTitled(InterfaceText("XMPCustomFieldNames"), Txt(QStringLiteral("Messages/StopEditMetadata")),
                          MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // The editor goes with its changes unsaved; nothing opens it again afterwards.
    QWidget* owner = EditorMainWindow();
    close();
    frmXMPCustomized::Show(owner);
}
