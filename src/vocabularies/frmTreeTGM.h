// The browser of the Thesaurus for Graphic Materials (TGM I or TGM II): sections, the terms of a
// section with their notes and relations, following a relation, searching the main terms, and a
// basket of ticked terms that OK hands to the editor (TGM I: keywords; TGM II: the scene field).
// The thesaurus served is fixed when the window opens.
#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QWidget>

#include "vocabularies/TgmTermModel.h"
#include "vocabularies/VocabularyWindow.h"

#include "formats/XmlDocument.h"

class ClickLabel;
class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

class frmTreeTGM : public VocabularyWindow {
    Q_OBJECT
public:
    static frmTreeTGM* instance();

    QTreeWidget* treeTGMSections = nullptr;
    QLabel* lblThesaurusView = nullptr;
    // A view over a small model: a section holds over a thousand terms with their relations.
    QTreeView* treeTGM = nullptr;
    TgmTermModel* termModel = nullptr;
    QLabel* lblSelectedKeywords = nullptr;
    QTreeWidget* treeSelectedKeywords = nullptr;
    ClickLabel* lblRemoveAllSelectedKeywords = nullptr;
    QLabel* lblNotes = nullptr;
    QLabel* lblLegend = nullptr;
    QLabel* lblHelp = nullptr;
    QTextEdit* rtfNotes = nullptr;
    QTextEdit* rtfLegend = nullptr;
    QTextEdit* rtfHelp = nullptr;
    ClickLabel* cmdErase = nullptr;
    QComboBox* lstTxtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    ClickLabel* lblTGMLoCLink = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The thesaurus served (1 or 2), the current section and the term to highlight.
    qint16 servedTgm() const { return tgm_; }
    QString CurrentSection;
    QString HighlightTerm;
    static QString NodeTag(const QModelIndex& node);
    static bool IsGrey(const QModelIndex& node);
    static bool IsTicked(const QModelIndex& node);
    // The term a node stands for: a term node's text, a relation's text after its ":".
    static QString NodeTerm(const QModelIndex& node);

    void Form_Load();
    void DisplayTGMSection();
    void SetSelectedKeywords(const QModelIndex& node);
    void CountSelectedKeywords();
    void treeTGMSections_NodeClick(QTreeWidgetItem* node);
    void treeTGM_NodeClick(const QModelIndex& node);
    void treeTGM_DblClick();
    void treeTGM_NodeCheck(const QModelIndex& node);
    void treeTGM_MouseDown();
    void treeTGM_MouseUp();
    void treeSelectedKeywords_NodeCheck();
    void cmdSearch_Click();
    void cmdErase_Click();
    void lblRemoveAllSelectedKeywords_Click();
    void lblTGMLoCLink_Click();
    void cmdOK_Click();
    void cmdCancel_Click() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend void OpenTgmBrowser(qint16 selectedTgm);
    frmTreeTGM(QWidget* owner, qint16 tgm);
    void AddTermNode(const XmlNode& item, bool highlight, TgmTermModel::Builder& built, int* target);
    // Shows the built nodes in place of the current ones, every term expanded.
    void ShowTerms(TgmTermModel::Builder&& built);
    void SetTermCount();
    void SetTick(const QModelIndex& node, bool ticked);
    void SaveOnUnload() override;

    qint16 tgm_ = 1;
    XmlNode root_;
    QPersistentModelIndex lastNode_;
    bool untickOnRelease_ = false;
    bool changing_ = false;
};

// The editor's thesaurus links: SelectedTgm becomes tgm and the browser opens, modeless and
// owned by the editor; an open browser is only brought forward.
void OpenTgmBrowser(qint16 selectedTgm);

// The root browsed by the open browser, null when none is open.
extern XmlNode CurrentTgmRoot;

inline constexpr const char* TgmPageAddress = "https://www.loc.gov/pictures/collection/tgm/";
