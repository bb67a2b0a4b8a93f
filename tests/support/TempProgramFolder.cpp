/*
 * Points ProgramPaths at a fresh temporary directory for one test and empties the text table when
 * the folder is made and again when it goes, so texts set by one test never reach the next. Files
 * are named relative to that folder.
 */
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"

TempProgramFolder::TempProgramFolder()
{
    ProgramPaths::setProgramFolder(dir_.path());
    LanguageTexts::clear();
}

TempProgramFolder::~TempProgramFolder() { LanguageTexts::clear(); }

QString TempProgramFolder::path() const { return WithTrailingSlash(dir_.path()); }
QString TempProgramFolder::file(const QString& name) const { return path() + name; }

QString TempProgramFolder::write(const QString& name, const QByteArray& bytes) const
{
    const QString p = file(name);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    // A file that cannot be opened, or a short write, is a non-fatal failure: the test goes on and
    // the path is still returned.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << p.toStdString();
    return p;
}

QByteArray TempProgramFolder::read(const QString& name) const
{
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
