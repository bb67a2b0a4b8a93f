// minimal_widgets: the least Qt widgets program that shows a ready window, the toolkit's own
// first example: an application, one label with its text shown and its first events handled,
// then it ends. The anchor that the start-up benchmark measures the program's start against.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Hello, world"));
    label.resize(800, 600);
    label.show();
    QCoreApplication::processEvents();
    return 0;
}
