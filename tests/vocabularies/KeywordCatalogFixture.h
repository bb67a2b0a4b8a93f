// The fixture of the keyword catalogue tests: a program folder with the English texts and the
// sample catalogue, the kc_script engine with a fake main window and a fake editor, and small
// helpers that read the settings file and the rows of a catalogue.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "catalogue/SqliteAccess.h"
#include "common/EditedImage.h"
#include "common/KeywordCatalogFlags.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "localisation/LanguageFile.h"
#include "platform/Clock.h"
#include "platform/ProfileFile.h"
#include "support/TempProgramFolder.h"
#include "tools/KeywordCatalogScript.h"
#include "vocabularies/KeywordCatalogFiles.h"

inline const QString SampleSource =
    QStringLiteral(MARBOTANE_SOURCE_DIR "/data/Controlled Vocabularies/Keyword Catalog/English (sample).db");
inline const QString CatalogFolder = QStringLiteral("Controlled Vocabularies/Keyword Catalog/");

class KeywordCatalogTest : public ProgramFolderTest {
protected:
    KeywordCatalogTest()
    {
        ResetSettingsVariables();
        KCEditMode = KCSearchMode = KeywordsDragFromCatalog = false;
        QFile english(QStringLiteral(MARBOTANE_SOURCE_DIR "/data/Marbotane-Language/English.xml"));
        english.open(QIODevice::ReadOnly);
        folder.write(QStringLiteral("Marbotane-Language/English.xml"), english.readAll());
        LoadLanguageFile();
        QFile sample(SampleSource);
        sample.open(QIODevice::ReadOnly);
        folder.write(CatalogFolder + QStringLiteral("English (sample).db"), sample.readAll());
    }
    ~KeywordCatalogTest() override
    {
        script.reset();
        KCDatabaseHandle.reset();
        LanguageTexts::clear();
        ResetSettingsVariables();
    }

    // Runs the lines and returns what they printed on standard output.
    QStringList run(const QStringList& lines)
    {
        script->out.clear();
        EXPECT_TRUE(script->run(lines)) << script->err.join(QLatin1Char('\n')).toStdString();
        return script->out;
    }
    QStringList errors() const { return script->err; }
    // The printed lines that start with this word, without it.
    QStringList linesOf(const QStringList& out, const QString& word) const
    {
        QStringList found;
        for (const QString& line : out)
            if (line.startsWith(word + QLatin1Char(' ')))
                found << line.mid(word.size() + 1);
        return found;
    }
    QString catalog(const QString& file) const { return folder.file(CatalogFolder + file); }
    // A small catalogue of these top-level rows (term, synonyms), made the current one.
    void makeCurrentCatalog(const QString& file, const QList<QPair<QString, QString>>& rows) const
    {
        QList<QStringList> full;
        for (const auto& [term, synonyms] : rows)
            full << QStringList({QStringLiteral("."), term, synonyms});
        makeCurrentCatalogRows(file, full);
    }
    // The same with each row given as path, term and synonyms (empty synonyms: NULL).
    void makeCurrentCatalogRows(const QString& file, const QList<QStringList>& rows) const
    {
        folder.write(CatalogFolder + file, QByteArray());
        QString error;
        DbHandle db = SQLITE_OpenDB(catalog(file), error);
        SqlResult r;
        SQLITE_ExecuteDB(db.get(), QLatin1String(CreateTermsTable), r);
        for (const QStringList& row : rows)
            SQLITE_ExecuteDB(db.get(), QStringLiteral("insert into Terms values(%1,%2,%3);").arg(SqlQuoted(row.value(0)),
                                 SqlQuoted(row.value(1)), row.value(2).isEmpty() ? QStringLiteral("NULL") : SqlQuoted(row.value(2))), r);
        ProfileFile(ProgramPaths::settingsIniPath()).writeString(QStringLiteral("Configuration"), QStringLiteral("KCDatabase"), file);
    }
    QString ini(const QString& section, const QString& key) const
    {
        return ProfileFile(ProgramPaths::settingsIniPath()).readString(section, key, QStringLiteral("<none>"));
    }
    QString sql(const QString& file, const QString& statement) const
    {
        QString error;
        DbHandle db = SQLITE_OpenDB(catalog(file), error);
        SqlResult r;
        if (!db || SQLITE_ExecuteDB(db.get(), statement, r) != 0)
            return QStringLiteral("error ") + error + r.DbErrorText;
        QStringList rows;
        for (int row = 1; row <= r.ResultRowCount; ++row) {
            QStringList cells;
            for (int c = 0; c < r.ResultColCount; ++c)
                cells << r.value(c, row);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char('\n'));
    }

    PinnedClock clock{QTimeZone::utc(), QLocale(QLocale::English, QLocale::UnitedStates)};
    std::unique_ptr<KeywordCatalogScript> script = std::make_unique<KeywordCatalogScript>(false);
};

