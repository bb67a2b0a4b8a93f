// The editor's spelling checks: one field, the category and keyword lists, a custom dataset,
// and all fields panel by panel. A click is one session of the spelling engine in the program's
// language; the dialog asks about each unknown word, and what it corrects goes back into the
// field or item exactly (the clipboard is never used). The session always ends and the
// highlight always goes, whatever happens.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "common/Settings.h"
#include "common/SpellChecking.h"
#include "editor/EditorText.h"
#include "editor/frmEditIPTC.h"
#include "editor/frmSpellCheck.h"
#include "localisation/SpellingLanguage.h"
#include "platform/UiServices.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

const QList<int> DescriptionGroup{0, 18, 19, 30, 32, 29};
const QList<int> OriginGroup{13, 14, 20, 21, 23, 22, 26, 28, 25, 9, 24};
const QList<int> TechnicalGroup{5, 10, 11, 12, 1, 27, 7, 8, 31};

const QColor Red(255, 0, 0);

// A box in the tooltip colour and its label in bold while its text is checked; both as they
// were afterwards.
class SpellHighlight {
public:
    SpellHighlight(QWidget* box, QWidget* label) : box_(box), label_(label)
    {
        if (box_) {
            palette_ = box_->palette();
            QPalette p = palette_;
            p.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
            box_->setPalette(p);
        }
        if (label_) {
            font_ = label_->font();
            QFont bold = font_;
            bold.setBold(true);
            label_->setFont(bold);
        }
    }
    ~SpellHighlight()
    {
        if (box_)
            box_->setPalette(palette_);
        if (label_)
            label_->setFont(font_);
    }
    SpellHighlight(const SpellHighlight&) = delete;
    SpellHighlight& operator=(const SpellHighlight&) = delete;

private:
    QPointer<QWidget> box_, label_;
    QPalette palette_;
    QFont font_;
};

} // namespace

// One click's check: starts the session, keeps the editor's buttons from acting meanwhile, and
// ends the session however the check ends.
class EditorSpellRun {
public:
    explicit EditorSpellRun(frmEditIPTC& editor) : editor_(editor)
    {
        SpellDictionaryChoice::Status status{};
        std::shared_ptr<SpellEngine> engine = CurrentSpellEngine(&status);
        if (status == SpellDictionaryChoice::Status::NoneAtAll) {
            SetStatusText(editor_.lblStatus, Txt(QStringLiteral("Messages/WordNotInstalled")), Red);
            SpellCheckerAvailable = false;
            return;
        }
        started_ = true;
        editor_.spellRunning_ = true;
        if (engine)
            editor_.spellSession_ = std::make_unique<SpellSession>(
                engine, [this](const SpellQuestion& q) {
                    if (!dialog_)
                        dialog_ = new frmSpellCheck(&editor_);
                    return dialog_->Ask(q);
                });
        for (QWidget* w : std::initializer_list<QWidget*>{editor_.cmdOK, editor_.cmdCancel, editor_.cmdSpellCheckerAll,
                                                          editor_.lblSpellCheckerAll})
            if (w) {
                held_.append({w, w->isEnabled()});
                w->setEnabled(false);
            }
    }
    ~EditorSpellRun()
    {
        if (!started_)
            return;
        editor_.spellSession_.reset();
        delete dialog_;
        editor_.spellRunning_ = false;
        for (const auto& [w, enabled] : held_)
            if (w)
                w->setEnabled(enabled);
    }
    EditorSpellRun(const EditorSpellRun&) = delete;
    EditorSpellRun& operator=(const EditorSpellRun&) = delete;
    bool started() const { return started_; }

private:
    frmEditIPTC& editor_;
    bool started_ = false;
    QList<std::pair<QPointer<QWidget>, bool>> held_;
    QPointer<frmSpellCheck> dialog_; // made by the first question
};

void frmEditIPTC::ConnectSpellingControls()
{
    cmdSpellChecker.connectEach(&QToolButton::clicked, this, [this](int i) { cmdSpellChecker_Click(i); });
    cmdSpellCheckerCustomized.connectEach(&QToolButton::clicked, this,
                                          [this](int i) { cmdSpellCheckerCustomized_Click(i); });
    connect(cmdSpellCheckerKeywordsList, &QToolButton::clicked, this, &frmEditIPTC::cmdSpellCheckerKeywordsList_Click);
    connect(cmdSpellCheckerAll, &QToolButton::clicked, this, &frmEditIPTC::cmdSpellCheckerAll_Click);
    connect(lblSpellCheckerAll, &ClickLabel::clicked, this, &frmEditIPTC::lblSpellCheckerAll_Click);
}

bool frmEditIPTC::SpellCheckText(QString& text, QWidget* box, QWidget* label)
{
    if (!spellSession_) {
        SetStatusText(lblStatus, Txt(QStringLiteral("Messages/SpellCheckerNotInstalled")), Red);
        return false;
    }
    SpellHighlight highlight(box, label);
    const SpellSession::Result checked = spellSession_->check(text);
    text = checked.text;
    // The word stays known for this run; the user learns it will be gone at the next start.
    if (!checked.failure.isEmpty())
        ShowMessage(checked.failure, MsgIcon::Error);
    return true;
}

bool frmEditIPTC::SpellCheckBox(TextBox* box, QWidget* label)
{
    // A text the box holds whole takes no corrections, as it takes no typing.
    if (box->holdsLongText())
        return true;
    QString text = box->text();
    if (!SpellCheckText(text, box, label))
        return false;
    // Writing the result runs the field's change handling: its twins follow.
    box->setText(text);
    return true;
}

bool frmEditIPTC::SpellCheckList(QListWidget* list, QWidget* box, QWidget* label)
{
    SpellHighlight highlight(box, label);
    for (int i = 0; i < list->count(); ++i) {
        QString text = list->item(i)->text();
        if (!SpellCheckText(text, nullptr, nullptr))
            return false;
        if (QListWidgetItem* item = list->item(i))
            item->setText(text);
    }
    return true;
}

void frmEditIPTC::SelectSpellingNode(const QString& key)
{
    // A panel switched off in the options leaves the panel on view; its fields are checked all the same.
    if (QTreeWidgetItem* node = NodeByKey(key)) {
        treePanels->setCurrentItem(node);
        treePanels_NodeClick(node);
    }
}

void frmEditIPTC::cmdSpellChecker_Click(int Index)
{
    SetStatusText(lblStatus, QString(), ForeColour(lblStatus));
    TextBox* field = txtIPTC[Index];
    if (spellRunning_ || !SpellCheckerAvailable || !field || field->text().isEmpty())
        return;
    EditorSpellRun run(*this);
    if (!run.started())
        return;
    // The categories are checked in their list; field 4 itself is neither checked nor rebuilt.
    if (Index == 4) {
        if (lstSupplementalCategories->count() > 0)
            SpellCheckList(lstSupplementalCategories, rtfSupplementalCategory, lblTxtIPTC[4]);
        return;
    }
    SpellCheckBox(field, lblTxtIPTC[Index]);
}

void frmEditIPTC::cmdSpellCheckerCustomized_Click(int Index)
{
    SetStatusText(lblStatus, QString(), ForeColour(lblStatus));
    TextBox* value = txtCustomized[Index];
    if (spellRunning_ || !SpellCheckerAvailable || !value || value->text().isEmpty())
        return;
    EditorSpellRun run(*this);
    if (run.started())
        SpellCheckBox(value, lblCustomized[Index]);
}

void frmEditIPTC::cmdSpellCheckerKeywordsList_Click()
{
    // This button tries the engine at every click, whatever an earlier one found.
    if (spellRunning_ || lstKeywords->count() == 0)
        return;
    EditorSpellRun run(*this);
    if (!run.started())
        return;
    SpellCheckList(lstKeywords, rtfKeyword, lblKeyword);
    // Field 6 shows the corrections; leaving it would otherwise bring the old words back.
    UpdateKeywordsField();
}

void frmEditIPTC::SpellChecker()
{
    if (!spellRunning_)
        return;
    for (int i : SpellCheckFields) {
        TextBox* field = txtIPTC[i];
        if (!field || field->text().isEmpty())
            continue;
        if (!SpellCheckBox(field, lblTxtIPTC[i]))
            return; // the rest of this group is not checked
    }
}

void frmEditIPTC::cmdSpellCheckerAll_Click()
{
    SetStatusText(lblStatus, QString(), ForeColour(lblStatus));
    if (spellRunning_ || !SpellCheckerAvailable)
        return;
    bool anyText = false;
    for (int i : txtIPTC.indexes())
        anyText = anyText || !txtIPTC[i]->text().isEmpty();
    if (!anyText) {
        SetStatusText(lblStatus, Txt(QStringLiteral("Messages/NothingToCheck")), Red);
        Beep();
        return;
    }
    EditorSpellRun run(*this);
    if (!run.started())
        return;
    SelectSpellingNode(QStringLiteral("Description"));
    SpellCheckFields = DescriptionGroup;
    SpellChecker();
    // A failure in a list or a custom dataset ends the whole check.
    SelectSpellingNode(QStringLiteral("Keywords"));
    if (lstKeywords->count() > 0) {
        const bool checked = SpellCheckList(lstKeywords, rtfKeyword, lblKeyword);
        UpdateKeywordsField();
        if (!checked)
            return;
    }
    SelectSpellingNode(QStringLiteral("Categories"));
    if (lstSupplementalCategories->count() > 0 &&
        !SpellCheckList(lstSupplementalCategories, rtfSupplementalCategory, lblTxtIPTC[4]))
        return;
    SelectSpellingNode(QStringLiteral("Origin"));
    SpellCheckFields = OriginGroup;
    SpellChecker();
    SelectSpellingNode(QStringLiteral("Technical"));
    SpellCheckFields = TechnicalGroup;
    SpellChecker();
    if (ShowIPTCCustomizedPanel) {
        SelectSpellingNode(QStringLiteral("IPTCCustomized"));
        for (int i : txtCustomized.indexes())
            if (!txtCustomized[i]->text().isEmpty() && !SpellCheckBox(txtCustomized[i], lblCustomized[i]))
                return;
    }
    SelectSpellingNode(QStringLiteral("Description"));
}
