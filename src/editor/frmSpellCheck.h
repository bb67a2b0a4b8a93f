// frmSpellCheck: the spelling dialog of one word. It shows the text being checked with the word
// marked, the suggestions made for it, and a "Change to" box; its buttons give the answer that
// the spelling session applies (ignore once or for the session, add to the personal words,
// change once or for the session, or close the check of this text).
#pragma once

#include <QDialog>

#include "platform/SpellEngine.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextEdit;

class frmSpellCheck : public QDialog {
    Q_OBJECT
public:
    explicit frmSpellCheck(QWidget* owner = nullptr);
    frmSpellCheck(const SpellQuestion& question, QWidget* owner = nullptr);
    ~frmSpellCheck() override;

    // Puts the question, shows the dialog application-modal and returns the user's answer
    // (Close when the window is closed without one). One dialog serves a whole check, so it
    // stays where the user moved it.
    SpellAnswer Ask(const SpellQuestion& question);
    // Shows this word of this text; the suggestions wait until the dialog shows.
    void Put(const SpellQuestion& question);

    const SpellAnswer& answer() const { return answer_; }
    // Answers as the user does: the replacement typed into "Change to", then the button clicked.
    void Give(const SpellAnswer& answer);
    const QString& word() const { return word_; }
    // Fills the suggestions in (once); showing the dialog does it.
    void ShowSuggestions();

    // ---- handlers ----
    void cmdIgnoreOnce_Click();
    void cmdIgnoreAll_Click();
    void cmdAdd_Click();
    void cmdChange_Click();
    void cmdChangeAll_Click();
    void cmdClose_Click();
    void lstSuggestions_Click();
    void lstSuggestions_DblClick();

    // ---- controls ----
    QLabel* lblNotInDictionary;
    QTextEdit* txtText;
    QLabel* lblChangeTo;
    QLineEdit* txtChangeTo;
    QLabel* lblSuggestions;
    QListWidget* lstSuggestions;
    QPushButton* cmdIgnoreOnce;
    QPushButton* cmdIgnoreAll;
    QPushButton* cmdAdd;
    QPushButton* cmdChange;
    QPushButton* cmdChangeAll;
    QPushButton* cmdClose;

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void finish(SpellAnswer::Kind kind);

    QString word_;
    std::function<QStringList()> suggest_; // until the suggestions are shown
    bool hasSuggestions_ = false;
    SpellAnswer answer_{SpellAnswer::Kind::Close, {}};
};
