// The panel tree: its groups and nodes from the editor options, the user-defined XMP panels
// (their namespace declarations, nodes and fields), the panel that opens first, and the node
// click that shows a panel or the help page.
#include "editor/frmEditIPTC.h"

#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>

#include "common/EditorSession.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "formats/ImageMetadata.h"
#include "formats/MetadataField.h"
#include "formats/XmlDocument.h"
#include "platform/UiServices.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

// KeyRole holds the unique node key that NodeByKey searches for; TagRole holds the frame tag that
// treePanels_NodeClick compares with each frame's control tag, or "HelpN" on a group node.
constexpr int KeyRole = Qt::UserRole;
constexpr int TagRole = Qt::UserRole + 1;

// The frame tags, by frame index.
const char* const FrameTags[17] = {
    "Description", "Keywords", "Categories", "Origin", "Technical", "IPTCCustomized", "IPTCCoreContact",
    "IPTCCoreContent", "IPTCCoreImage", "IPTCCoreStatus", "IDEAllianceDISC", "XMPCustomized1", "XMPCustomized2",
    "XMPCustomized3", "AdvancedXMP", "Help", "History",
};

// A custom XMP panel p gets a tree node only when it has a name, a namespace and a prefix;
// OpenFirstPanel applies the same test, so the panel it opens always has a node.
bool PanelComplete(int p)
{
    return !XmpCustomPanelNames[p].isEmpty() && !XmpCustomNamespaces[p].isEmpty() && !XmpCustomPrefixes[p].isEmpty();
}

// The heading of the help section for the clicked group is bold and black; every other heading is
// regular and grey.
void SetHeadingEmphasis(QLabel* heading, bool emphasised)
{
    QFont font = heading->font();
    font.setBold(emphasised);
    heading->setFont(font);
    QPalette p = heading->palette();
    p.setColor(QPalette::WindowText, emphasised ? QColor(0, 0, 0) : QColor(128, 128, 128));
    heading->setPalette(p);
}

} // namespace

// Both return an empty string for a null node, so callers can compare the result without checking
// the node first.
QString frmEditIPTC::NodeKey(const QTreeWidgetItem* node) { return node ? node->data(0, KeyRole).toString() : QString(); }
QString frmEditIPTC::NodeTag(const QTreeWidgetItem* node) { return node ? node->data(0, TagRole).toString() : QString(); }

// Walks every item depth first and returns the first match, so lookups need unique keys; returns
// nullptr when no node has the key.
QTreeWidgetItem* frmEditIPTC::NodeByKey(const QString& key) const
{
    for (QTreeWidgetItemIterator it(treePanels); *it; ++it)
        if (NodeKey(*it) == key)
            return *it;
    return nullptr;
}

// An empty parentKey makes a grey top-level group node; otherwise the parent is looked up by key,
// so a parent must be added before its children.
QTreeWidgetItem* frmEditIPTC::AddNode(const QString& parentKey, const QString& key, const QString& text, const QString& tag)
{
    QTreeWidgetItem* node;
    if (parentKey.isEmpty()) {
        node = new QTreeWidgetItem(treePanels);
        node->setForeground(0, QColor(128, 128, 128));
    } else {
        node = new QTreeWidgetItem(NodeByKey(parentKey));
    }
    node->setText(0, text);
    node->setData(0, KeyRole, key);
    node->setData(0, TagRole, tag);
    return node;
}

// Stacks the frames, then adds the groups in the order of the blocks below; the order of the
// blocks is the order shown in the tree.
void frmEditIPTC::BuildPanelTree()
{
    // 1. Every panel on the place of panel 0, hidden, with its tag.
    const QRect place = FrameIPTC[0]->geometry();
    // Indexes 0 to 16 match FrameTags, so frame i gets tag FrameTags[i]; all frames share one
    // rectangle and only the clicked one is shown.
    for (int i = 0; i <= 16; ++i) {
        FrameIPTC[i]->setGeometry(place);
        FrameIPTC[i]->hide();
        SetControlTag(FrameIPTC[i], QLatin1String(FrameTags[i]));
    }
    // Cleared first, so a rebuild after an options change does not add the nodes twice.
    treePanels->clear();
    // Node texts are the language texts under "Interface/", looked up by key.
    auto text = [](const char* key) { return Txt(QStringLiteral("Interface/") + QLatin1String(key)); };
    auto node = [&](const char* parent, const char* key, const char* textKey, const char* tag) {
        AddNode(QLatin1String(parent), QLatin1String(key), text(textKey), QLatin1String(tag));
    };
    // 2.-4.
    if (ShowIPTCPanels) {
        // Group nodes have the tags "Help0" to "Help5"; a click on one shows the Help frame with
        // that section's heading emphasised.
        node("", "IPTC", "IPTCPanel", "Help0");
        node("IPTC", "Description", "DescriptionPanel", "Description");
        node("IPTC", "Keywords", "IPTCKeywords", "Keywords");
        node("IPTC", "Categories", "CategoriesPanel", "Categories");
        node("IPTC", "Origin", "OriginPanel", "Origin");
    }
    if (ShowIPTCCorePanels) {
        node("", "IPTCCore", "IPTCCorePanel", "Help1");
        node("IPTCCore", "Contact", "IPTCCoreContactPanel", "IPTCCoreContact");
        node("IPTCCore", "Content", "IPTCCoreContentPanel", "IPTCCoreContent");
        node("IPTCCore", "Image", "IPTCCoreImagePanel", "IPTCCoreImage");
        node("IPTCCore", "Status", "IPTCCoreStatusPanel", "IPTCCoreStatus");
    }
    if (ShowDISCPanel) {
        node("", "IDEAllianceDISC", "IDEAlliancePanel", "Help2");
        node("IDEAllianceDISC", "DISC", "IDEAllianceDISCPanel", "IDEAllianceDISC");
    }
    // 5.
    const bool anyPanelNamed = !XmpCustomPanelNames[1].isEmpty() || !XmpCustomPanelNames[2].isEmpty() ||
                               !XmpCustomPanelNames[3].isEmpty();
    // The group appears when any of panels 1 to 3 is named, even if none is complete; in that case
    // it has no children.
    lblXMPCustomizedFieldNames->setEnabled(ShowXMPCustomizedPanels && anyPanelNamed);
    if (ShowXMPCustomizedPanels && anyPanelNamed) {
        node("", "XMPCustomized", "CustomizedPanel", "Help3");
        // Each child's key doubles as its tag, for example "XMPCustomized2", which matches frame
        // 12 in FrameTags.
        for (int p = 1; p <= XmpCustomPanelCount; ++p) {
            if (PanelComplete(p)) {
                const QString key = QStringLiteral("XMPCustomized%1").arg(p);
                AddNode(QStringLiteral("XMPCustomized"), key, XmpCustomPanelNames[p], key);
            }
        }
        // Namespace declarations, frame tags and field labels for the custom panels are set up
        // only when their group is in the tree.
        PrepareCustomPanels();
    }
    // 6.-7.
    if (ShowAdvancedPanel && !TemplateEditMode) {
        // In template edit mode the Advanced group and its panels are left out of the tree.
        node("", "Advanced", "AdvancedPanel", "Help4");
        node("Advanced", "AdvancedXMP", "AdvancedXMPPanel", "AdvancedXMP");
        node("Advanced", "History", "HistoryPanel", "History");
    }
    if (ShowIPTCLegacyPanels) {
        node("", "IPTCLegacy", "IPTCLegacyPanel", "Help5");
        node("IPTCLegacy", "Technical", "TechnicalPanel", "Technical");
        if (ShowIPTCCustomizedPanel)
            node("IPTCLegacy", "IPTCCustomized", "IPTCCustomized", "IPTCCustomized");
    }
    treePanels->expandAll();
}

void frmEditIPTC::PrepareCustomPanels()
{
    // Panel p's frame is FrameIPTC[10 + p] (p = 1 gives frame 11, "XMPCustomized1"); clearing its
    // tag means no node tag can match it. Because of the contains test, a rebuild adds no second
    // declaration for a prefix that is already declared.
    for (int p = 1; p <= XmpCustomPanelCount; ++p) {
        const QString& prefix = XmpCustomPrefixes[p];
        const QString& uri = XmpCustomNamespaces[p];
        // 5.1 One declaration per prefix; "xmlns:photo=" differs from "xmlns:photoshop=".
        if (IsXmlNCName(prefix) && IsDeclarableNamespace(uri) &&
            !XmpSelectionNamespaces.contains(QStringLiteral("xmlns:") + prefix + u'='))
            XmpSelectionNamespaces += QStringLiteral(" xmlns:") + prefix + QStringLiteral("='") + uri + u'\'';
        // 5.2 A panel without namespace or prefix can never be shown.
        if (prefix.isEmpty() || uri.isEmpty())
            SetControlTag(FrameIPTC[10 + p], QString());
        // 5.3 Labels; a field without name or label is hidden with its buttons.
        for (int f = 1; f <= XmpCustomFieldCount; ++f) {
            // Maps panel p and field f to the shared index used by lblTxtIPTC, txtIPTC,
            // cmdSpellChecker and cmdPopupList.
            const int i = XmpCustomFieldIndex(p, f);
            lblTxtIPTC[i]->setText(XmpCustomLabels[p][f]);
            if (XmpCustomNames[p][f].isEmpty() || XmpCustomLabels[p][f].isEmpty()) {
                lblTxtIPTC[i]->hide();
                txtIPTC[i]->hide();
                cmdSpellChecker[i]->hide();
                cmdPopupList[i]->hide();
            }
        }
    }
}

void frmEditIPTC::OpenFirstPanel()
{
    // The rules are tried in the tree's order; the first group whose option is on decides, even if
    // that group yields no key.
    QString key;
    if (ShowIPTCPanels) {
        key = QStringLiteral("Description");
    } else if (ShowIPTCCorePanels) {
        key = QStringLiteral("Contact");
    } else if (ShowDISCPanel) {
        key = QStringLiteral("DISC");
    } else if (ShowXMPCustomizedPanels) {
        // The first complete panel, or none at all (no later rule is tried).
        for (int p = 1; p <= XmpCustomPanelCount && key.isEmpty(); ++p)
            if (PanelComplete(p))
                key = QStringLiteral("XMPCustomized%1").arg(p);
    } else if (ShowAdvancedPanel && !TemplateEditMode) {
        // This is the group node, tagged "Help4", so the Help frame opens with heading 4
        // emphasised.
        key = QStringLiteral("Advanced");
    } else if (ShowIPTCLegacyPanels) {
        // Also in template mode with the Advanced option on: that group is not in the tree.
        key = QStringLiteral("Technical");
    }
    // The panel is opened through the click handler, so it gets the same caption, help emphasis
    // and selection as a user click would give.
    if (QTreeWidgetItem* node = key.isEmpty() ? nullptr : NodeByKey(key))
        treePanels_NodeClick(node);
}

void frmEditIPTC::treePanels_NodeClick(QTreeWidgetItem* Node)
{
    if (!Node)
        return;
    // 1.-2.
    if (EditorHooks().hidePopupList)
        EditorHooks().hidePopupList();
    const QString tag = NodeTag(Node);
    if (tag == QLatin1String("AdvancedXMP")) {
        // The wait cursor stays for the whole scope, which covers the write and the tree build.
        WaitCursor wait;
        // The preview must not change what the window knows of the file: only the packet stays.
        ImageMetadata& metadata = CurrentImageMetadata();
        // A full copy is taken before WriteIPTC alters the metadata; after BuildTreeXMP has shown
        // the new packet, everything except XmpPacket is restored from the copy.
        const ImageMetadata kept = metadata;
        const QString path = EditedImageFolder + EditedImageFile;
        WriteIPTC(path, path, false);
        BuildTreeXMP();
        const QByteArray packet = metadata.XmpPacket;
        metadata = kept;
        metadata.XmpPacket = packet;
    }
    // 3.-4.
    treePanels->clearSelection();
    // "Help3" gives wanted "Help" and helpNumber 3; any panel tag leaves helpNumber at 0, and the
    // Help frame is then hidden.
    QString wanted = tag;
    int helpNumber = 0;
    if (tag.startsWith(QLatin1String("Help"))) {
        wanted = QStringLiteral("Help");
        helpNumber = tag.mid(4).toInt();
    }
    // 5.
    for (int i = 0; i <= 16; ++i) {
        QGroupBox* frame = FrameIPTC[i];
        // Only frames whose control tag equals wanted are shown; a frame whose tag was cleared
        // never matches.
        if (ControlTag(frame) != wanted) {
            frame->hide();
            continue;
        }
        // A child node gets "Group / Panel"; a top-level node with children gets an empty title; a
        // childless top-level node gets its own text.
        QString caption;
        if (QTreeWidgetItem* parent = Node->parent())
            caption = parent->text(0) + QStringLiteral(" / ") + Node->text(0);
        else if (Node->childCount() == 0)
            caption = Node->text(0);
        frame->setTitle(caption);
        for (int j : lblHelp.indexes())
            SetHeadingEmphasis(lblHelp[j], j == helpNumber);
        frame->show();
    }
    // 6.
    Node->setSelected(true);
    treePanels->setCurrentItem(Node);
}
