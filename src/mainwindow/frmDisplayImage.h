// frmDisplayImage, the preview window: the picture of the image last clicked in the result
// grid, at its own size or reduced to two thirds of the screen, in a window of its own beside
// the main window. It remembers its place and size in [DisplayWindow].
#pragma once

#include <QSize>
#include <QWidget>

class QLabel;
class QScreen;

class frmDisplayImage : public QWidget {
    Q_OBJECT
public:
    // Owned by the main window: it stays above it and closes with it.
    explicit frmDisplayImage(QWidget* owner);

    // Shows the picture of the file (the previous picture stays when the file cannot be read),
    // sized as the preview sizes it, captioned with the file name.
    void ShowImage(const QString& path, const QString& fileName);

    void Form_Load();
    // Writes the place and size, unless the window is minimized, maximized or hidden.
    void Form_Unload();

    QLabel* DisplayedImage;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void placeBesideOwner();
    QSize natural_; // the own size of the picture shown
    void keepOnScreen(const QScreen* screen);
};
