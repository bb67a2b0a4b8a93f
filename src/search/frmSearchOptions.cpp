// The search options dialog: controls in twips, the Load that sets them from the settings
// variables (each through its handler, so the enabled states cascade as a user's clicks would),
// the rules between the boxes, and OK's check and writes.
#include "search/frmSearchOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "catalogue/CatalogueCheck.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "platform/Shell.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "widgets/DialogKit.h"

namespace {

// The number of metadata field boxes. The datasets, fieldKeys and fields arrays each hold this
// many entries, in the same order.
constexpr int FieldBoxCount = 7;

// With an index the name becomes name(index), for example chkIPTC(2); with none it is the bare
// name.
template <typename T>
T* named(T* widget, const char* name, int index = -1)
{
    widget->setObjectName(index < 0 ? QLatin1String(name) : QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index));
    return widget;
}

QCheckBox* checkBox(QWidget* parent, const char* name, int index, const QString& caption, int l, int t, int w, int h)
{
    // The box belongs to parent, which deletes it with itself.
    auto* box = named(new QCheckBox(caption, parent), name, index);
    PlaceTwips(box, l, t, w, h);
    return box;
}

QRadioButton* optionButton(QWidget* parent, const char* name, int index, const QString& caption, int l, int t,
                           int w, int h)
{
    auto* button = named(new QRadioButton(caption, parent), name, index);
    PlaceTwips(button, l, t, w, h);
    return button;
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, int l, int t, int w, int h)
{
    auto* box = named(new QGroupBox(caption, parent), name);
    PlaceTwips(box, l, t, w, h);
    return box;
}

// A caption taken from the text table only when the table has a text for it.
void setCaptionIfAny(QAbstractButton* control, const char* key)
{
    // The caption given in createControls stays when the text table has nothing for the key.
    const QString text = Txt(QLatin1String(key));
    if (!text.isEmpty())
        control->setText(text);
}

// A label as wide as its caption, its left edge kept.
void fitLabel(QLabel* label)
{
    // adjustSize would change the height as well, so the height is set back and only the width
    // follows the caption.
    label->adjustSize();
    label->resize(label->sizeHint().width(), label->height());
}

} // namespace

// The controls are built before Form_Load fills them from the settings.
frmSearchOptions::frmSearchOptions(QWidget* owner, SearchOptionsHost host) : QDialog(owner), host_(std::move(host))
{
    StartFixedDialog(this, {.name = "frmSearchOptions", .widthTwips = 10605, .heightTwips = 6375, .centred = false});
    createControls();
    Form_Load();
}

frmSearchOptions::~frmSearchOptions() = default;

// Runs the dialog modally; OK and Cancel end it.
void frmSearchOptions::Show(QWidget* owner, const SearchOptionsHost& host) { RunModal<frmSearchOptions>(owner, host); }

void frmSearchOptions::createControls()
{
    FrameSearchContainer = frame(this, "FrameSearchContainer", QString(), 60, 0, 5225, 5775);
    // chkIPTC holds without-metadata (0) and with-metadata (1) in the outer frame, and
    // only-one-field (2) inside FrameSearch.
    chkIPTC.add(0, checkBox(FrameSearchContainer, "chkIPTC", 0, QStringLiteral("Images without IPTC"), 240, 180, 4875, 390));
    chkIPTC.add(1, checkBox(FrameSearchContainer, "chkIPTC", 1, QStringLiteral("Images with IPTC"), 240, 600, 4875, 390));
    FrameLine = named(new QFrame(FrameSearchContainer), "FrameLine");
    FrameLine->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    PlaceTwips(FrameLine, 240, 1080, 4455, 75);
    chkSearchOptions.add(0, checkBox(FrameSearchContainer, "chkSearchOptions", 0, QString(), 240, 1320, 4815, 315));
    FrameSearch = frame(FrameSearchContainer, "FrameSearch", QString(), 600, 1680, 4035, 3075);
    static const char* const datasets[FieldBoxCount] = {"25", "105", "110", "120", "80", "90", "101"};
    for (int i = 0; i < FieldBoxCount; ++i) {
        // Boxes stand 300 twips apart in dataset order; each tooltip shows its entry of datasets.
        QCheckBox* box = checkBox(FrameSearch, "chkSearchIPTC", i, QString(), 120, 240 + 300 * i, 2532, 315);
        box->setToolTip(QStringLiteral("#IPTC ") + QLatin1String(datasets[i]));
        chkSearchIPTC.add(i, box);
    }
    chkIPTC.add(2, checkBox(FrameSearch, "chkIPTC", 2, QStringLiteral("Only one field"), 120, 2400, 3795, 240));
    lstFields = named(new QComboBox(FrameSearch), "lstFields");
    // Becomes usable only while only-one-field (chkIPTC 2) is checked; chkIPTC_Click switches it.
    lstFields->setEnabled(false);
    PlaceTwips(lstFields, 420, 2640, 3315, 315);
    chkSearchOptions.add(1, checkBox(FrameSearchContainer, "chkSearchOptions", 1, QString(), 240, 4860, 4815, 315));
    chkSearchOptions.add(2, checkBox(FrameSearchContainer, "chkSearchOptions", 2, QString(), 240, 5220, 4815, 315));

    FrameModifiedContainer = frame(this, "FrameModifiedContainer", QString(), 5340, 0, 5225, 1695);
    chkModified.add(0, checkBox(FrameModifiedContainer, "chkModified", 0, QStringLiteral("Never modified"), 240, 300,
                                4755, 240));
    chkModified.add(1, checkBox(FrameModifiedContainer, "chkModified", 1, QStringLiteral("Already modified"), 240,
                                660, 4755, 240));
    optChronologicalOrder = new OptionGroup(this);
    optChronologicalOrder->add(0, optionButton(FrameModifiedContainer, "optChronologicalOrder", 0,
                                               QStringLiteral("Chronological order"), 480, 960, 4575, 240));
    optChronologicalOrder->add(1, optionButton(FrameModifiedContainer, "optChronologicalOrder", 1,
                                               QStringLiteral("Inverse chronological order"), 480, 1260, 4575, 240));
    // The order options are usable only while already-modified (chkModified 1) is checked.
    for (int i = 0; i < 2; ++i)
        optChronologicalOrder->button(i)->setEnabled(false);

    FrameTranslationContainer = frame(this, "FrameTranslationContainer", QString(), 5340, 1740, 5235, 2835);
    lblTranslation = named(new QLabel(FrameTranslationContainer), "lblTranslation");
    lblTranslation->setAlignment(Qt::AlignCenter);
    PlaceTwips(lblTranslation, 840, 300, 3615, 255);
    optTranslation = new OptionGroup(this);
    for (int i = 0; i < 3; ++i)
        optTranslation->add(i, optionButton(FrameTranslationContainer, "optTranslation", i, QString(), 1260,
                                            780 + 360 * i, 3015, 315));
    // The default until Form_Load sets the saved direction.
    optTranslation->setValue(0);
    // Both labels stand centred under the heading; their width follows the caption.
    lblNbTranslations = named(new QLabel(FrameTranslationContainer), "lblNbTranslations");
    lblNbTranslations->setAlignment(Qt::AlignCenter);
    PlaceTwips(lblNbTranslations, 2040, 1980, 1200, 255);
    lblEditTranslations = named(new QLabel(FrameTranslationContainer), "lblEditTranslations");
    lblEditTranslations->setAlignment(Qt::AlignCenter);
    PlaceTwips(lblEditTranslations, 2220, 2340, 1200, 255);
    // Blue and underlined with a hand cursor, the label looks like a link; eventFilter makes it
    // act like one.
    QPalette link = lblEditTranslations->palette();
    link.setColor(QPalette::Active, QPalette::WindowText, QColor(0, 0, 255));
    link.setColor(QPalette::Inactive, QPalette::WindowText, QColor(0, 0, 255));
    lblEditTranslations->setPalette(link);
    QFont underlined = lblEditTranslations->font();
    underlined.setUnderline(true);
    lblEditTranslations->setFont(underlined);
    lblEditTranslations->setCursor(Qt::PointingHandCursor);
    lblEditTranslations->installEventFilter(this);

    FrameSortedBy = frame(this, "FrameSortedBy", QString(), 5340, 4620, 5235, 1155);
    lblSortedBy = named(new QLabel(QStringLiteral("Sorted by"), FrameSortedBy), "lblSortedBy");
    lblSortedBy->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceTwips(lblSortedBy, 60, 390, 1020, 255);
    lstSortedBy = named(new QComboBox(FrameSortedBy), "lstSortedBy");
    PlaceTwips(lstSortedBy, 1140, 360, 3315, 315);
    optSortedBy = new OptionGroup(this);
    optSortedBy->add(0, optionButton(FrameSortedBy, "optSortedBy", 0, QStringLiteral("Ascending"), 1080, 780, 1695, 240));
    optSortedBy->add(1, optionButton(FrameSortedBy, "optSortedBy", 1, QStringLiteral("Descending"), 3060, 780, 1695, 240));
    optSortedBy->setValue(0);
    // The direction stays off until a sort key past the list's first entry is chosen.
    setSortDirectionEnabled(false);

    cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    PlaceTwips(cmdOK, 2160, 5880, 1332, 432);
    // Enter presses OK; Cancel must not take that role.
    cmdOK->setDefault(true);
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    PlaceTwips(cmdCancel, 7440, 5880, 1332, 432);
    cmdCancel->setAutoDefault(false);

    // setChecked emits toggled only when the state really changes, so Form_Load's calls cascade
    // through the same handlers as clicks.
    chkIPTC.connectEach(&QCheckBox::toggled, this, [this](int i) { chkIPTC_Click(i); });
    chkModified.connectEach(&QCheckBox::toggled, this, [this](int i) { chkModified_Click(i); });
    chkSearchOptions.connectEach(&QCheckBox::toggled, this, [this](int i) { chkSearchOptions_Click(i); });
    connect(lstSortedBy, &QComboBox::currentIndexChanged, this, [this] { lstSortedBy_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, &frmSearchOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSearchOptions::cmdCancel_Click);
}

bool frmSearchOptions::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on the release of the left button, and only while the label is enabled.
    if (watched == lblEditTranslations && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && lblEditTranslations->isEnabled()) {
        lblEditTranslations_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmSearchOptions::copyEntries(QComboBox* from, QComboBox* to)
{
    // Signals are blocked, so clearing and filling lstSortedBy does not run lstSortedBy_Click
    // partway.
    const QSignalBlocker quiet(to);
    to->clear();
    // With no source list the copy stays empty.
    if (from)
        for (int i = 0; i < from->count(); ++i)
            to->addItem(from->itemText(i));
    // The copy starts with nothing selected; Form_Load chooses the entry afterwards.
    to->setCurrentIndex(-1);
}

void frmSearchOptions::setSortDirectionEnabled(bool enabled)
{
    for (int i = 0; i < 2; ++i)
        optSortedBy->button(i)->setEnabled(enabled);
}

void frmSearchOptions::Form_Load()
{
    // 1-2
    setWindowTitle(Txt(QStringLiteral("Interface/SearchOptions")));
    ApplyRoundedWindow(cmdOK);
    ApplyRoundedWindow(cmdCancel);

    // 3: kept when the text table has nothing.
    setCaptionIfAny(chkModified[0], "Interface/NeverModified");
    setCaptionIfAny(chkModified[1], "Interface/AlreadyModified");
    setCaptionIfAny(optChronologicalOrder->button(0), "Interface/ChronologicalOrder");
    setCaptionIfAny(optChronologicalOrder->button(1), "Interface/InverseChronologicalOrder");
    setCaptionIfAny(chkIPTC[0], "Interface/WithoutMetadata");
    setCaptionIfAny(chkIPTC[1], "Interface/WithMetadata");
    setCaptionIfAny(chkIPTC[2], "Interface/MetadataField");
    if (const QString t = Txt(QStringLiteral("Interface/SortedBy")); !t.isEmpty())
        lblSortedBy->setText(t);
    setCaptionIfAny(optSortedBy->button(0), "Interface/Ascending");
    setCaptionIfAny(optSortedBy->button(1), "Interface/Descending");

    // 4
    chkSearchOptions[0]->setText(Txt(QStringLiteral("Interface/SearchAllFields")));
    chkSearchOptions[1]->setText(Txt(QStringLiteral("Interface/SearchFolderNames")));
    chkSearchOptions[2]->setText(Txt(QStringLiteral("Interface/SearchFileNames")));
    static const char* const fieldKeys[FieldBoxCount] = {
        "Interface/IPTCKeywords", "Interface/IPTCHeadline", "Interface/IPTCCredit",     "Interface/IPTCCaption",
        "Interface/IPTCByline",   "Interface/IPTCCity",     "Interface/IPTCCountryName"};
    for (int i = 0; i < FieldBoxCount; ++i)
        chkSearchIPTC[i]->setText(Txt(QLatin1String(fieldKeys[i])));
    FrameSearch->setTitle(Txt(QStringLiteral("Interface/SearchFor")));
    cmdCancel->setText(Txt(QStringLiteral("Interface/Cancel")));
    lblTranslation->setText(Txt(QStringLiteral("Interface/SearchingWithTranslation")));
    lblEditTranslations->setText(Txt(QStringLiteral("Interface/EditTranslationsList")));

    // 5-8
    const TranslationListState& list = TranslationList();
    // The first two entries of TranslationLanguages name the pair; the three options are both
    // ways, first to second, and second to first.
    const QString& l1 = list.TranslationLanguages[0];
    const QString& l2 = list.TranslationLanguages[1];
    optTranslation->button(0)->setText(l1 + QStringLiteral(" <-> ") + l2);
    optTranslation->button(1)->setText(l1 + QStringLiteral(" -> ") + l2);
    optTranslation->button(2)->setText(l2 + QStringLiteral(" -> ") + l1);
    optTranslation->setValue(TranslationDirection);
    // The count of the list includes its header line of language names.
    lblNbTranslations->setText(Txt(QStringLiteral("Interface/CountCouplesOfWords")) + QLatin1Char(' ') +
                               QString::number(std::max(0, list.TranslationCount - 1)));
    for (QLabel* label : {lblNbTranslations, lblEditTranslations}) {
        fitLabel(label);
        // Centred in the frame, as the heading is.
        label->move((FrameTranslationContainer->width() - label->width()) / 2, label->y());
    }
    // With no list loaded, the whole translation frame is disabled, link included, so no click
    // reaches lblEditTranslations_Click.
    if (!list.TranslationsLoaded) {
        FrameTranslationContainer->setEnabled(false);
        for (int i = 0; i < 3; ++i)
            optTranslation->button(i)->setEnabled(false);
        lblEditTranslations->setEnabled(false);
    }

    // 9-10
    chkModified[0]->setChecked(ModifiedFilter == 1);
    chkModified[1]->setChecked(ModifiedFilter == 2);
    // Checking already-modified has just set the first order option in chkModified_Click; the
    // saved order replaces it here. Any other saved order keeps that first option.
    if (ModifiedFilter == 2) {
        if (ChronologicalOrder == 1)
            optChronologicalOrder->setValue(0);
        else if (ChronologicalOrder == 2)
            optChronologicalOrder->setValue(1);
    }

    // 11-13
    chkIPTC[0]->setChecked(WithoutMetadata);
    chkIPTC[1]->setChecked(WithMetadata);
    chkIPTC[2]->setChecked(SearchField);
    // A saved true selects Descending, false selects Ascending.
    optSortedBy->setValue(SortedByOrder ? 1 : 0);
    chkSearchOptions[0]->setChecked(SearchAllIPTC);
    const bool fields[FieldBoxCount] = {SearchKeywords, SearchHeadline, SearchCredit, SearchCaption,
                                        SearchByline,   SearchCity,     SearchCountry};
    for (int i = 0; i < FieldBoxCount; ++i)
        chkSearchIPTC[i]->setChecked(fields[i]);
    chkSearchOptions[1]->setChecked(SearchFolderNames);
    chkSearchOptions[2]->setChecked(SearchFileNames);

    // 14
    if (StayOnTop)
        SetTopmost(true, this);

    // 15-17: an index outside the list selects nothing.
    copyEntries(host_.fields, lstFields);
    // Example: a saved index of 9 with five fields selects nothing.
    lstFields->setCurrentIndex(IndexIPTCField >= 0 && IndexIPTCField < lstFields->count() ? IndexIPTCField : -1);
    copyEntries(host_.sortedBy, lstSortedBy);
    lstSortedBy->setCurrentIndex(IndexSortedBy >= 0 && IndexSortedBy < lstSortedBy->count() ? IndexSortedBy : -1);
    // Direction needs a usable list and a key past its first entry.
    setSortDirectionEnabled(ControlEnabled(lstSortedBy) && lstSortedBy->currentIndex() > 0);
}

void frmSearchOptions::chkIPTC_Click(int)
{
    // Without (W) and with (M) metadata exclude only-one-field (F), and F excludes both of them.
    QCheckBox* W = chkIPTC[0];
    QCheckBox* M = chkIPTC[1];
    QCheckBox* F = chkIPTC[2];
    const auto setPlaces = [this](bool enabled) {
        for (int i = 0; i < 3; ++i)
            chkSearchOptions[i]->setEnabled(enabled);
        for (int i = 0; i < FieldBoxCount; ++i)
            chkSearchIPTC[i]->setEnabled(enabled);
    };
    // Any of the three filters disables the places to search; W or M also disable the field frame
    // and clear F.
    if (W->isChecked() || M->isChecked() || F->isChecked()) {
        setPlaces(false);
        if (W->isChecked() || M->isChecked()) {
            FrameSearch->setEnabled(false);
            F->setChecked(false);
            F->setEnabled(false);
        }
    } else {
        // With all three off the places come back; the field boxes and F return only when
        // all-fields is unchecked, since that option rules them out.
        for (int i = 0; i < 3; ++i)
            chkSearchOptions[i]->setEnabled(true);
        FrameSearch->setEnabled(true);
        if (!chkSearchOptions[0]->isChecked()) {
            for (int i = 0; i < FieldBoxCount; ++i)
                chkSearchIPTC[i]->setEnabled(true);
            F->setEnabled(true);
        }
    }
    // Checking F clears and disables W and M and opens the field list. Otherwise W and M are
    // usable again and the list is shut.
    if (F->isChecked()) {
        W->setEnabled(false);
        W->setChecked(false);
        M->setEnabled(false);
        M->setChecked(false);
        lstFields->setEnabled(true);
    } else {
        W->setEnabled(true);
        M->setEnabled(true);
        lstFields->setEnabled(false);
    }
}

void frmSearchOptions::chkModified_Click(int Index)
{
    QCheckBox* N = chkModified[0];
    QCheckBox* A = chkModified[1];
    const auto chronological = [this](bool enabled) {
        for (int i = 0; i < 2; ++i)
            optChronologicalOrder->button(i)->setEnabled(enabled);
    };
    // Either modified filter rules out without-metadata, so that box is cleared and disabled.
    if (N->isChecked() || A->isChecked()) {
        chkIPTC[0]->setChecked(false);
        chkIPTC[0]->setEnabled(false);
    } else if (!chkIPTC[2]->isChecked()) {
        chkIPTC[0]->setEnabled(true);
    }
    // Never-modified excludes already-modified, and it turns the order options off with no option
    // selected.
    if (Index == 0) {
        if (N->isChecked())
            A->setChecked(false);
        chronological(false);
        optChronologicalOrder->setValue(-1);
    } else if (Index == 1) {
        // Already-modified clears never-modified and turns the order options on with the first one
        // chosen; unchecking it turns them off again.
        if (A->isChecked()) {
            N->setChecked(false);
            optChronologicalOrder->button(0)->setEnabled(true);
            optChronologicalOrder->setValue(0);
            optChronologicalOrder->button(1)->setEnabled(true);
        } else {
            chronological(false);
            optChronologicalOrder->setValue(-1);
        }
        // The sort controls are switched off here, and the step below decides them again from
        // already-modified.
        lblSortedBy->setEnabled(false);
        lstSortedBy->setEnabled(false);
        setSortDirectionEnabled(false);
    }
    // The sort list is usable whenever already-modified is off; the direction also needs an entry
    // past the first.
    if (A->isChecked()) {
        lblSortedBy->setEnabled(false);
        lstSortedBy->setEnabled(false);
        setSortDirectionEnabled(false);
    } else {
        lblSortedBy->setEnabled(true);
        lstSortedBy->setEnabled(true);
        if (lstSortedBy->currentIndex() > 0)
            setSortDirectionEnabled(true);
    }
}

void frmSearchOptions::chkSearchOptions_Click(int Index)
{
    // Only all-fields (index 0) has rules; the folder and file name boxes have none.
    if (Index != 0)
        return;
    // All-fields clears and disables every field box and only-one-field; unchecking it enables
    // them again, still unchecked.
    if (chkSearchOptions[0]->isChecked()) {
        for (int i = 0; i < FieldBoxCount; ++i) {
            chkSearchIPTC[i]->setChecked(false);
            chkSearchIPTC[i]->setEnabled(false);
        }
        chkIPTC[2]->setChecked(false);
        chkIPTC[2]->setEnabled(false);
    } else {
        for (int i = 0; i < FieldBoxCount; ++i)
            chkSearchIPTC[i]->setEnabled(true);
        chkIPTC[2]->setEnabled(true);
    }
}

// A key past the first entry enables the direction.
void frmSearchOptions::lstSortedBy_Click() { setSortDirectionEnabled(lstSortedBy->currentIndex() > 0); }

void frmSearchOptions::lblEditTranslations_Click()
{
    // The file is opened only when a list was loaded.
    if (TranslationList().TranslationsLoaded)
        ShellOpenFile(ProgramPaths::translationsFilePath());
}

void frmSearchOptions::cmdOK_Click()
{
    // At least one place to search must be checked; otherwise an error shows and the dialog stays
    // open with nothing written.
    bool anyPlace = false;
    for (int i = 0; i < 3; ++i)
        anyPlace = anyPlace || chkSearchOptions[i]->isChecked();
    for (int i = 0; i < FieldBoxCount; ++i)
        anyPlace = anyPlace || chkSearchIPTC[i]->isChecked();
    if (!anyPlace) {
        ShowMessage(Txt(QStringLiteral("Messages/SelectSearchOptions")), MsgIcon::Error);
        return;
    }

    // Already-modified is read first, so it gives 2 and never-modified gives 1; the click rules
    // keep both from being checked at once.
    ModifiedFilter = chkModified[1]->isChecked() ? 2 : (chkModified[0]->isChecked() ? 1 : 0);
    SaveSetting(ModifiedFilter);
    // No option selected (-1) is saved as 0, the first option as 1 and the second as 2, the values
    // Form_Load reads back.
    ChronologicalOrder = qint16(optChronologicalOrder->value() + 1);
    SaveSetting(ChronologicalOrder);
    WithoutMetadata = chkIPTC[0]->isChecked();
    SaveSetting(WithoutMetadata);
    WithMetadata = chkIPTC[1]->isChecked();
    SaveSetting(WithMetadata);
    SearchField = chkIPTC[2]->isChecked();
    SaveSetting(SearchField);
    // -1 is saved when no field is selected.
    IndexIPTCField = qint16(lstFields->currentIndex());
    SaveSetting(IndexIPTCField);
    // The main window's list follows only an index within its range.
    if (host_.fields && IndexIPTCField >= 0 && IndexIPTCField < host_.fields->count())
        host_.fields->setCurrentIndex(IndexIPTCField);
    IndexSortedBy = qint16(lstSortedBy->currentIndex());
    SaveSetting(IndexSortedBy);
    if (host_.sortedBy && IndexSortedBy >= 0 && IndexSortedBy < host_.sortedBy->count())
        host_.sortedBy->setCurrentIndex(IndexSortedBy);
    SortedByOrder = optSortedBy->value() == 1;
    SaveSetting(SortedByOrder);
    SearchAllIPTC = chkSearchOptions[0]->isChecked();
    SaveSetting(SearchAllIPTC);
    bool* fields[FieldBoxCount] = {&SearchKeywords, &SearchHeadline, &SearchCredit, &SearchCaption,
                                   &SearchByline,   &SearchCity,     &SearchCountry};
    for (int i = 0; i < FieldBoxCount; ++i) {
        *fields[i] = chkSearchIPTC[i]->isChecked();
        SaveSetting(*fields[i]);
    }
    SearchFolderNames = chkSearchOptions[1]->isChecked();
    SaveSetting(SearchFolderNames);
    SearchFileNames = chkSearchOptions[2]->isChecked();
    SaveSetting(SearchFileNames);
    // -1 (nothing selected) is saved as 0, the both-ways option.
    TranslationDirection = qint16(std::max(0, optTranslation->value()));
    SaveSetting(TranslationDirection);

    // Every setting is written before the main window updates its controls from them.
    accept();
    if (host_.updateSearchControls)
        host_.updateSearchControls();
}

// Cancel writes nothing; the settings keep their earlier values.
void frmSearchOptions::cmdCancel_Click() { reject(); }
