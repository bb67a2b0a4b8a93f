// frmEmptyWordsList: the stop words that the word analysis can leave out of its count. The
// user adds, replaces and removes words (a word already listed, whatever its letter case, is
// refused); OK writes the whole list back to [EmptyWords], Cancel leaves it as it was. Modal.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class frmEmptyWordsList : public QDialog {
    Q_OBJECT
public:
    explicit frmEmptyWordsList(QWidget* owner = nullptr);
    ~frmEmptyWordsList() override;

    // Shows the window modal over owner and waits until it closes.
    static void Show(QWidget* owner);

    // ---- handlers ----
    void Form_Load();
    void cmdAddEmptyWord_Click();
    void cmdReplaceEmptyWord_Click();
    void cmdRemoveEmptyWord_Click();
    void rtfEmptyWord_KeyDown(int KeyCode);
    void lstEmptyWords_KeyDown(int KeyCode);
    void lstEmptyWords_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // The words in the list's present order.
    QStringList Words() const;

    // ---- controls ----
    QLabel* lblEmptyWord;
    QLineEdit* rtfEmptyWord;
    QListWidget* lstEmptyWords;
    QLabel* lblNbEmptyWords;
    QPushButton* cmdAddEmptyWord;
    QPushButton* cmdReplaceEmptyWord;
    QPushButton* cmdRemoveEmptyWord;
    QLabel* lblStatus;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    // Beeps and shows the refusal of this key of the Messages section.
    void refuse(const char* key);
    // True when the word is listed already, by the upper-case forms of the Clock's locale.
    bool isListed(const QString& word) const;
    void addSorted(const QString& word);
    void showCount();
    QListWidgetItem* selectedItem() const;
};
