// What the code chooser and the TGM browser share as modeless windows of the editor: Esc runs
// Cancel, and every way of closing (OK, Cancel, the close box) runs the unload step once, which
// saves the window's placement and search history and gives the editor the focus back.
#pragma once

#include <QCloseEvent>
#include <QKeyEvent>
#include <QWidget>

#include "vocabularies/VocabularyEditor.h"

class VocabularyWindow : public QWidget {
public:
    using QWidget::QWidget;
    virtual void cmdCancel_Click() = 0;
    // Runs once per window.
    void Form_Unload()
    {
        if (unloaded_)
            return;
        unloaded_ = true;
        SaveOnUnload();
        if (VocabularyEditor* editor = VocabularyEditorSide())
            editor->focusEditor();
    }

protected:
    virtual void SaveOnUnload() = 0;
    void Unload()
    {
        Form_Unload();
        close();
    }
    void closeEvent(QCloseEvent* event) override
    {
        Form_Unload();
        QWidget::closeEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape)
            return cmdCancel_Click();
        QWidget::keyPressEvent(event);
    }

private:
    bool unloaded_ = false;
};
