// The about box: the version text built run by run in rtfAbout, the two links and the OK button.
#include "mainwindow/frmAbout.h"

#include <FreeImage.h>

#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>

#include "catalogue/SqliteAccess.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "platform/Shell.h"
#include "platform/SystemVersion.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "widgets/ClickLabel.h"
#include "widgets/DialogKit.h"
#include "widgets/RichText.h"
#include "widgets/TwipsLayout.h"
#include "widgets/WindowPictures.h"

namespace {

// The dialog's client size in twips; the logo, text, link and button are centred across
// InnerWidth.
constexpr int InnerWidth = 6540;
constexpr int InnerHeight = 3675;

// The insertion point of the text box and what it does next: the formatting of the text that
// the next insert writes, and of the paragraph that holds the insertion point.
class Runs {
public:
    explicit Runs(QTextEdit* edit) : edit_(edit) {}

    void toEnd()
    {
        // QTextEdit hands out a copy of its cursor, so the moved copy is set back to take effect.
        QTextCursor c = edit_->textCursor();
        c.movePosition(QTextCursor::End);
        edit_->setTextCursor(c);
    }
    // Writes at the text box's insertion point with the formatting gathered so far.
    void insert(const QString& text) { edit_->textCursor().insertText(text, format_); }
    void append(const QString& text)
    {
        toEnd();
        insert(text);
    }
    void lineBreak() { append(QStringLiteral("\n")); }
    void size(qreal points) { format_.setFontPointSize(points); }
    void bold(bool on) { format_.setFontWeight(on ? QFont::Bold : QFont::Normal); }
    void italic(bool on) { format_.setFontItalic(on); }
    void underline(bool on) { format_.setFontUnderline(on); }
    void align(Qt::Alignment alignment)
    {
        QTextCursor c = edit_->textCursor();
        // Alignment belongs to the paragraph, not to format_, so it acts on the paragraph that
        // holds the insertion point at the moment of the call.
        QTextBlockFormat f = c.blockFormat();
        f.setAlignment(alignment);
        c.setBlockFormat(f);
    }
    void bullet() { RichText(edit_).setSelBullet(true); }

private:
    QTextEdit* edit_;
    // Kept across inserts: each setter changes it for all later text until set again; properties
    // never set follow the text box's own font.
    QTextCharFormat format_;
};

ClickLabel* LinkLabel(QWidget* parent, const char* name)
{
    auto* label = new ClickLabel(parent);
    label->setObjectName(QLatin1String(name));
    // The hot spot of the link cursor sits at 10, 1 of its picture.
    label->setCursor(QCursor(WindowPicture("LinkCursor"), 10, 1));
    return label;
}

} // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent)
{
    SetUpFixedDialog(this, "frmAbout", InnerWidth, InnerHeight);
    const QFont base = font();

    rtfAbout = new QTextEdit(this);
    rtfAbout->setObjectName(QStringLiteral("rtfAbout"));
    rtfAbout->setReadOnly(true);
    // Read-only and never focused: the box only shows the version text.
    rtfAbout->setFocusPolicy(Qt::NoFocus);
    // The five lines fill the box; the default margin would push the last one out of sight.
    rtfAbout->document()->setDocumentMargin(2);
    SetTwipsPlace(rtfAbout, 120, 120, 6252, 1332);

    ImageLogo = LinkLabel(this, "ImageLogo");
    ImageLogo->setPixmap(WindowPicture("HalvoricLogo"));
    ImageLogo->setAlignment(Qt::AlignCenter);
    SetTwipsPlace(ImageLogo, 0, 1560, 3225, 600);

    lblText = new QLabel(QStringLiteral("captioning and searching digital images using IPTC/IIM and XMP standards"), this);
    lblText->setObjectName(QStringLiteral("lblText"));
    QFont textFont(base);
    textFont.setBold(true);
    lblText->setFont(textFont);
    lblText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblText->setWordWrap(true);
    SetTwipsPlace(lblText, 0, 2280, 6252, 435);

    lblLink = LinkLabel(this, "lblLink");
    lblLink->setText(QLatin1String(ProductWebAddress));
    QFont linkFont(base);
    linkFont.setPointSizeF(9.75);
    linkFont.setBold(true);
    linkFont.setUnderline(true);
    lblLink->setFont(linkFont);
    lblLink->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette p = lblLink->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblLink->setPalette(p);
    SetTwipsPlace(lblLink, 0, 2760, 6252, 285);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    // Centred across the client: (6540 - 1215) / 2 = 2662.
    SetTwipsPlace(cmdOK, (InnerWidth - 1215) / 2, 3120, 1215, 405);

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(ImageLogo, &ClickLabel::clicked, this, &frmAbout::ImageLogo_Click);
    connect(lblLink, &ClickLabel::clicked, this, &frmAbout::lblLink_Click);
    // The texts are written once all controls exist, so Form_Load can read their stored twips and
    // round cmdOK.
    Form_Load();
}

void frmAbout::Form_Load()
{
    setWindowTitle(QStringLiteral("Marbotane - ") + QLatin1String(ProgramVersionText));
    ApplyRoundedWindow(cmdOK);

    // Cleared first so the runs start from an empty document.
    rtfAbout->clear();
    Runs r(rtfAbout);
    r.size(12);
    r.bold(true);
    // Set before the first insert, on the paragraph the empty document starts with.
    r.align(Qt::AlignHCenter);
    r.insert(QStringLiteral("Marbotane version ") + QLatin1String(ProgramVersionText));
    r.bold(false);
    // append moves to the end first, so each run follows the last one written.
    r.append(QStringLiteral(" by"));
    r.italic(true);
    r.append(QStringLiteral(" Halvoric"));

    for (QWidget* control : {static_cast<QWidget*>(ImageLogo), static_cast<QWidget*>(lblText),
                             static_cast<QWidget*>(lblLink)}) {
        // Each control keeps its width, height and top; only its left changes: the logo, 3225
        // wide, goes to (6540 - 3225) / 2 = 1657.
        const QRect t = TwipsGeometry(control);
        SetTwipsPlace(control, (InnerWidth - t.width()) / 2, t.top(), t.width(), t.height());
    }

    r.lineBreak();
    r.size(10);
    r.italic(false);
    r.insert(WindowsVersionText);
    r.lineBreak();
    r.size(10);
    r.bold(true);
    r.underline(true);
    r.insert(QStringLiteral("Credits"));
    r.toEnd();
    // The end is moved to first, so the left alignment falls on the last paragraph written at this
    // point.
    r.align(Qt::AlignLeft);
    r.insert(QStringLiteral("\n"));
    r.size(10);
    r.bold(false);
    r.underline(false);
    // Bulleting is asked for through the RichText helper on the box before the credit lines are
    // written.
    r.bullet();
    // The database engine's version as SqliteAccess reports it.
    r.insert(QStringLiteral("SQLite, version ") + SQLITE_VersionDB());
    r.lineBreak();
    r.size(10);
    r.italic(false);
    r.insert(QStringLiteral("FreeImage library, version ") + QString::fromLatin1(FreeImage_GetVersion()));
    r.toEnd();

    // With the program's stay-on-top setting, the about box is made topmost too.
    if (StayOnTop)
        SetTopmost(true, this);
}

void frmAbout::cmdOK_Click() { accept(); }

// The logo opens the maker's page and the link below it the product's page, both through the
// system shell.
void frmAbout::ImageLogo_Click() { ShellOpenFile(QLatin1String(MakerWebAddress)); }

void frmAbout::lblLink_Click() { ShellOpenFile(QLatin1String(ProductWebAddress)); }

void ShowAboutBox() { RunModal<frmAbout>(); }
