// Lays a manual out as a PDF file at build time: reads one HTML source (UTF-8) with the style
// sheet the manuals share and prints it through QTextDocument onto A4 pages with page numbers.
// Runs on the offscreen platform, so a build needs no display.
//
//   make_manual_pdf STYLE.css SOURCE.html OUTPUT.pdf
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_manual_pdf STYLE.css SOURCE.html OUTPUT.pdf\n");
        return 2;
    }
    QFile style(QString::fromLocal8Bit(argv[1]));
    QFile source(QString::fromLocal8Bit(argv[2]));
    for (QFile* file : {&style, &source}) {
        if (!file->open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file->fileName()));
            return 1;
        }
    }
    QTextDocument document;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(10.5);
    document.setDefaultFont(font);
    document.setDefaultStyleSheet(QString::fromUtf8(style.readAll()));
    document.setHtml(QString::fromUtf8(source.readAll()));

    // A half-written file never stands in the program folder under the manual's name.
    QSaveFile output(QString::fromLocal8Bit(argv[3]));
    if (!output.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    {
        QPdfWriter writer(&output);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        writer.setCreator(QStringLiteral("Marbotane"));
        document.print(&writer);
    }
    if (!output.commit()) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
