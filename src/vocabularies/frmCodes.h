// The code chooser: the vocabulary of one editor field (IPTC subject codes, scenes, genres,
// ISO countries or PRISM categories) as a tree with a check box per entry. It ticks what the
// field holds, reports the field's codes that the vocabulary lacks, searches the entries, and on
// OK writes the ticked codes into the field. The case and the target field are fixed when the
// window opens.
#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

#include "vocabularies/VocabularyWindow.h"

class ClickLabel;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

class frmCodes : public VocabularyWindow {
    Q_OBJECT
public:
    // The open chooser, or nullptr.
    static frmCodes* instance();

    QTreeWidget* treeCodes = nullptr;
    QLabel* lblVersion = nullptr;
    QTextEdit* lblStatus = nullptr;
    QCheckBox* chkDisplayTooltips = nullptr;
    ClickLabel* lblLinkNewsCodes = nullptr;
    ClickLabel* cmdErase = nullptr;
    QComboBox* lstTxtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The case (47, 52, 51, 57 or 951) and the field OK fills, fixed when the window loaded.
    qint16 chooserCase() const { return case_; }
    qint16 TargetField = 0;
    // Every node in the order it was made (the vocabulary's order).
    const QList<QTreeWidgetItem*>& nodes() const { return nodes_; }
    QTreeWidgetItem* nodeByKey(const QString& key) const { return keys_.value(key); }
    static QString NodeTag(const QTreeWidgetItem* node);

    void Form_Load();
    void Form_Resize();
    void cmdOK_Click();
    void cmdCancel_Click() override;
    void cmdSearch_Click();
    void cmdErase_Click();
    void treeCodes_NodeCheck(QTreeWidgetItem* node);
    // pos: in the tree's viewport pixels.
    void treeCodes_MouseMove(const QPoint& pos);
    void lblLinkNewsCodes_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend void OpenCodeChooser(qint16 currentField);
    frmCodes(QWidget* owner, qint16 chooserCase);
    void BuildTree(QStringList& codes);
    QTreeWidgetItem* AddNode(const QString& key, const QString& text, const QString& tag, QTreeWidgetItem* parent);
    void Consume(QTreeWidgetItem* node, const QString& code, QStringList& codes);
    void Paint(QTreeWidgetItem* node, bool ticked);
    void SaveOnUnload() override;

    qint16 case_ = 0;
    QList<QTreeWidgetItem*> nodes_;
    QHash<QString, QTreeWidgetItem*> keys_;
    QHash<QTreeWidgetItem*, bool> ticked_;
    // While the tree is built: the top-level nodes, the nodes to expand, the ticked node to show.
    QList<QTreeWidgetItem*> topLevel_, toExpand_;
    QTreeWidgetItem* toShow_ = nullptr;
    bool changing_ = false;
};

// The editor's code links: CurrentField becomes the case and the chooser opens, modeless and
// owned by the editor; an open chooser is only brought forward.
void OpenCodeChooser(qint16 currentField);

// The NewsCodes page of the IPTC.
inline constexpr const char* NewsCodesAddress = "https://www.iptc.org/NewsCodes/";
