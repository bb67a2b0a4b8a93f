// The user-defined XMP panels dialog: three tabs over three frames, the name rule that greys a
// panel without a name, the checks of OK in their order, and the saving of the 69 keys.
#include "editor/frmXMPCustomized.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "editor/EditorText.h"
#include "formats/XmlDocument.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "widgets/DialogKit.h"
#include "widgets/TextBox.h"

namespace {

// Sizes are twips; each frame fills the area below the tab bar, and BoxLeft is where a panel's
// boxes start.
constexpr int WindowWidth = 9300;
constexpr int WindowHeight = 8220;
constexpr int FrameTop = 480;
constexpr int FrameWidth = 9060;
constexpr int FrameHeight = 6240;
constexpr int BoxLeft = 1980;
// The settings section that OK writes.
const QString Section = QStringLiteral("XMPCustomized");

// Prefixes of the namespaces that the program writes itself.
const QStringList ReservedPrefixes{"Iptc4xmpCore", "xapRights", "dc", "xapMM", "xap", "photoshop",
                                   "pdf", "iX", "rdf", "x", "xapGImg"};

// Builds a settings key from a word and the panel number, with _n added for a field: Key("Panel",
// 3) is Panel3 and Key("Label", 2, 7) is Label2_7; an n of 0 or less adds nothing.
QString Key(const char* word, int p, int n = 0)
{
    QString key = QLatin1String(word) + QString::number(p);
    if (n > 0)
        key += u'_' + QString::number(n);
    return key;
}

} // namespace

frmXMPCustomized::frmXMPCustomized(QWidget* owner) : QDialog(owner)
{
    StartFixedDialog(this, {.name = "frmXMPCustomized", .widthTwips = WindowWidth, .heightTwips = WindowHeight,
                            .caption = QStringLiteral("Edit customized field names (XMP)")});
    // Controls first, then Form_Load fills them.
    createControls();
    Form_Load();
}

frmXMPCustomized::~frmXMPCustomized() = default;

void frmXMPCustomized::Show(QWidget* owner) { RunModal<frmXMPCustomized>(owner); }

void frmXMPCustomized::createControls()
{
    TabStripCustomized = new QTabBar(this);
    TabStripCustomized->setObjectName(QStringLiteral("TabStripCustomized"));
    TabStripCustomized->setExpanding(false);
    PlaceTwips(TabStripCustomized, 120, 120, FrameWidth, FrameTop - 120);
    // Each panel gets a tab and a frame at the same place, so the frames overlap and
    // TabStripCustomized_Click shows only the current tab's frame.
    for (int p = 1; p <= XmpCustomPanelCount; ++p) {
        TabStripCustomized->addTab(QStringLiteral("Customized ") + QString::number(p));
        auto* frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("FrameCustomized"));
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        PlaceTwips(frame, 120, FrameTop, FrameWidth, FrameHeight);
        // Frames and per-panel controls are stored at p - 1, so panel 1 is index 0.
        FrameCustomized.add(p - 1, frame);

        lblPanelName.add(p - 1, MakeLabel(frame, "lblPanelName", QStringLiteral("Panel name\n#") + QString::number(p),
                                          120, 120, BoxLeft - 180, 480));
        auto* name = new QLineEdit(frame);
        name->setObjectName(QStringLiteral("txtPanelName"));
        PlaceTwips(name, BoxLeft, 180, 3600, 330);
        txtPanelName.add(p - 1, name);
        lblNameSpace.add(p - 1, MakeLabel(frame, "lblNameSpace", QStringLiteral("Namespace"), 120, 720, BoxLeft - 180));
        auto* ns = new QPlainTextEdit(frame);
        ns->setObjectName(QStringLiteral("txtNameSpace"));
        ns->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves focus on instead of typing a tab character into the namespace.
        ns->setTabChangesFocus(true);
        PlaceTwips(ns, BoxLeft, 660, FrameWidth - BoxLeft - 180, 600);
        txtNameSpace.add(p - 1, ns);
        lblPrefix.add(p - 1, MakeLabel(frame, "lblPrefix", QStringLiteral("Prefix"), 120, 1440, BoxLeft - 180));
        auto* prefix = new QLineEdit(frame);
        prefix->setObjectName(QStringLiteral("txtPrefix"));
        PlaceTwips(prefix, BoxLeft, 1380, 2400, 330);
        txtPrefix.add(p - 1, prefix);

        for (int n = 1; n <= XmpCustomFieldCount; ++n) {
            // Fields of all panels share one array: field n of panel p is at (p - 1) *
            // XmpCustomFieldCount + n - 1, so panel 2's first field follows panel 1's last.
            const int i = (p - 1) * XmpCustomFieldCount + n - 1;
            // Field rows are 420 apart from 1920; labels sit 40 lower to line up with their boxes'
            // text.
            const int top = 1920 + (n - 1) * 420;
            lbFieldLabel.add(i, MakeLabel(frame, "lbFieldLabel", QStringLiteral("Label"), 120, top + 40, 1380));
            auto* label = new QLineEdit(frame);
            label->setObjectName(QStringLiteral("txtFieldLabel"));
            PlaceTwips(label, 1560, top, 3300, 330);
            txtFieldLabel.add(i, label);
            lbFieldName.add(i, MakeLabel(frame, "lbFieldName", QStringLiteral("XMP name"), 4980, top + 40, 1320));
            auto* field = new QLineEdit(frame);
            field->setObjectName(QStringLiteral("txtFieldName"));
            PlaceTwips(field, 6360, top, FrameWidth - 6360 - 180, 330);
            txtFieldName.add(i, field);
        }
    }
    lblClearPanelName = MakeLabel(this, "lblClearPanelName",
                                  QStringLiteral("Clear a panel's name to stop using the panel."), 120,
                                  FrameTop + FrameHeight + 90, FrameWidth, 255);
    // The status is a read-only text box with a scroll bar so a long refusal can be read whole;
    // the palette gives it the button colour and red text.
    lblStatus = new QPlainTextEdit(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setReadOnly(true);
    lblStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PlaceTwips(lblStatus, 120, FrameTop + FrameHeight + 420, 5700, 900);
    QPalette status = lblStatus->palette();
    status.setColor(QPalette::Base, status.color(QPalette::Button));
    status.setColor(QPalette::Text, QColor(255, 0, 0));
    lblStatus->setPalette(status);
    cmdOK = MakeButton(this, "cmdOK", QStringLiteral("OK"), 5940, FrameTop + FrameHeight + 420, 1560, 400);
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Cancel"), 7620, FrameTop + FrameHeight + 420, 1560, 400);
    cmdOK->setDefault(true);

    // currentChanged's index is dropped; the handler reads the current index itself.
    connect(TabStripCustomized, &QTabBar::currentChanged, this, &frmXMPCustomized::TabStripCustomized_Click);
    // Every change of a panel name, typed or set, runs the name rule for that panel.
    txtPanelName.connectEach(&QLineEdit::textChanged, this, [this](int i) { txtPanelName_Change(i); });
    connect(cmdOK, &QPushButton::clicked, this, &frmXMPCustomized::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmXMPCustomized::cmdCancel_Click);
}

void frmXMPCustomized::Form_Load()
{
    SetWindowCaption(this, "Interface/XMPCustomFieldNames");
    ApplyRoundedWindow(cmdOK);
    ApplyRoundedWindow(cmdCancel);
    SetCaptionText(cmdCancel, "Interface/Cancel");
    SetCaptionText(lblClearPanelName, "Interface/ClearPanelName");
    // Read once; when it has no text, the English panel name labels from createControls stay.
    const QString panelName = Txt(QStringLiteral("Interface/PanelName"));
    for (int p = 1; p <= XmpCustomPanelCount; ++p) {
        const int i = p - 1;
        if (!panelName.isEmpty())
            lblPanelName[i]->setText(panelName + QStringLiteral("\n#") + QString::number(p));
        // Setting the name runs the name rule even when the name stays empty.
        txtPanelName[i]->setText(XmpCustomPanelNames[p]);
        txtPanelName_Change(i);
        SetCaptionText(lblNameSpace[i], "Interface/NameSpace");
        // The settings arrays are indexed from 1 by panel and by field, the controls from 0.
        txtNameSpace[i]->setPlainText(XmpCustomNamespaces[p]);
        SetCaptionText(lblPrefix[i], "Interface/PrefixNameSpace");
        txtPrefix[i]->setText(XmpCustomPrefixes[p]);
        for (int n = 1; n <= XmpCustomFieldCount; ++n) {
            const int f = i * XmpCustomFieldCount + n - 1;
            SetCaptionText(lbFieldLabel[f], "Interface/FieldLabel");
            SetCaptionText(lbFieldName[f], "Interface/FieldName");
            txtFieldLabel[f]->setText(XmpCustomLabels[p][n]);
            txtFieldName[f]->setText(XmpCustomNames[p][n]);
        }
    }
    // setCurrentIndex(0) emits nothing when the index is already 0, so the direct call makes sure
    // only the first frame is visible.
    TabStripCustomized->setCurrentIndex(0);
    TabStripCustomized_Click();
    if (StayOnTop)
        SetTopmost(true, this);
}

void frmXMPCustomized::TabStripCustomized_Click()
{
    const int shown = TabStripCustomized->currentIndex();
    // Frames that are not current are hidden, not removed, so their values stay and OK still reads
    // them.
    for (int i : FrameCustomized.indexes())
        FrameCustomized[i]->setVisible(i == shown);
}

void frmXMPCustomized::txtPanelName_Change(int Index)
{
    const QString name = txtPanelName[Index]->text();
    const bool named = !name.isEmpty();
    // An unnamed panel's tab shows the translated panel text and its number, so Index 1 reads that
    // text followed by #2.
    TabStripCustomized->setTabText(Index, named ? name
                                                : Txt(QStringLiteral("Interface/CustomizedPanel")) + QStringLiteral(" #") +
                                                      QString::number(Index + 1));
    // The dialog's own window colour greys disabled boxes; a default palette's Base colour
    // restores them.
    const QColor dialogColour = palette().color(QPalette::Window);
    QList<QWidget*> labels{lblNameSpace[Index], lblPrefix[Index]};
    QList<QWidget*> boxes{txtNameSpace[Index], txtPrefix[Index]};
    for (int n = 0; n < XmpCustomFieldCount; ++n) {
        const int f = Index * XmpCustomFieldCount + n;
        labels << lbFieldLabel[f] << lbFieldName[f];
        boxes << txtFieldLabel[f] << txtFieldName[f];
    }
    // The panel name box and its label are not in these lists, so a greyed panel can always be
    // named again.
    for (QWidget* label : labels)
        label->setEnabled(named);
    for (QWidget* box : boxes) {
        box->setEnabled(named);
        SetBoxBackground(box, named ? QPalette().color(QPalette::Base) : dialogColour);
    }
}

// Checks run panel by panel in tab order and return at the first failure, so the status shows one
// problem; unnamed panels are skipped whole.
QString frmXMPCustomized::FirstRefusal() const
{
    // A refusal reads as message: caption -> value, the caption being the label beside the refused
    // box.
    const auto refusal = [](const char* message, const QLabel* label, const QString& shown) {
        return Txt(QLatin1String(message)) + QStringLiteral(": ") + label->text() + QStringLiteral(" -> ") + shown;
    };
    QStringList properties;
    QHash<QString, QString> namespaceOfPrefix;
    for (int p = 1; p <= XmpCustomPanelCount; ++p) {
        const int i = p - 1;
        if (txtPanelName[i]->text().isEmpty())
            continue;
        const QString ns = PlainTextOf(*txtNameSpace[i]->document());
        // Only a namespace that IsDeclarableNamespace accepts has its ending checked.
        if (!IsDeclarableNamespace(ns))
            return refusal("Messages/InvalidName", lblNameSpace[i], ns);
        // A namespace must end in # or /, so one ending in ns/ passes and one ending in ns does
        // not.
        if (!ns.endsWith(u'#') && !ns.endsWith(u'/'))
            return refusal("Messages/InvalidNameSpaceTrailer", lblNameSpace[i], ns);
        const QString prefix = txtPrefix[i]->text();
        // One prefix names one namespace in a packet.
        const auto bound = namespaceOfPrefix.constFind(prefix);
        // A prefix is refused when it is no NCName, when it is one of the reserved ones, or when
        // an earlier named panel bound it to another namespace; two panels may share a prefix with
        // the same namespace.
        if (!IsXmlNCName(prefix) || ReservedPrefixes.contains(prefix) ||
            (bound != namespaceOfPrefix.constEnd() && *bound != ns))
            return refusal("Messages/InvalidName", lblPrefix[i], prefix);
        namespaceOfPrefix.insert(prefix, ns);
        for (int n = 0; n < XmpCustomFieldCount; ++n) {
            const int f = i * XmpCustomFieldCount + n;
            const QString label = txtFieldLabel[f]->text();
            const QString name = txtFieldName[f]->text();
            // An empty field row is skipped; a row with only a name is refused for its missing
            // label, and that refusal names the XMP name box.
            if (label.isEmpty() && name.isEmpty())
                continue;
            if (label.isEmpty() || !IsXmlNCName(name))
                return refusal("Messages/InvalidName", lbFieldName[f], name);
            // Each accepted field adds prefix:name, so two panels sharing a prefix and a field
            // name collide.
            properties << prefix + u':' + name;
        }
    }
    // The first duplicate in case-blind order.
    std::sort(properties.begin(), properties.end(), [](const QString& a, const QString& b) {
        // Texts equal but for case fall back to exact order: p:Title, p:b and p:title sort as p:b,
        // p:Title, p:title, so p:Title and p:title stand together but differ, and only exact
        // repeats are refused.
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    // Equal texts stand side by side once sorted.
    const auto duplicate = std::adjacent_find(properties.cbegin(), properties.cend());
    if (duplicate != properties.cend())
        return Txt(QStringLiteral("Messages/DuplicateName")) + QStringLiteral(": ") + *duplicate;
    return QString();
}

void frmXMPCustomized::cmdOK_Click()
{
    // Clearing and repainting at once removes the previous refusal before the check runs.
    lblStatus->clear();
    lblStatus->repaint();
    const QString refusal = FirstRefusal();
    if (!refusal.isEmpty()) {
        lblStatus->setPlainText(refusal);
        // The centring is set after the text, on the document that now holds it.
        lblStatus->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
        return;
    }
    // Every panel, named or not, as typed; each key as soon as its variable is set.
    for (int p = 1; p <= XmpCustomPanelCount; ++p) {
        const int i = p - 1;
        // For panel 2 this writes Panel2, NS2 and Prefix2, then Label2_n and Name2_n for each
        // field n; each assignment updates the variable and passes the new value to the write.
        WriteTextSetting(Section, Key("Panel", p), XmpCustomPanelNames[p] = txtPanelName[i]->text());
        WriteTextSetting(Section, Key("NS", p), XmpCustomNamespaces[p] = PlainTextOf(*txtNameSpace[i]->document()));
        WriteTextSetting(Section, Key("Prefix", p), XmpCustomPrefixes[p] = txtPrefix[i]->text());
        for (int n = 1; n <= XmpCustomFieldCount; ++n) {
            const int f = i * XmpCustomFieldCount + n - 1;
            WriteTextSetting(Section, Key("Label", p, n), XmpCustomLabels[p][n] = txtFieldLabel[f]->text());
            WriteTextSetting(Section, Key("Name", p, n), XmpCustomNames[p][n] = txtFieldName[f]->text());
        }
    }
    // The dialog closes only once every key is written.
    accept();
}

// Cancel leaves the section and the variables as they were.
void frmXMPCustomized::cmdCancel_Click() { reject(); }
