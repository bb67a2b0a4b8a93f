// The editor's dates and times, and what entering and leaving a field does: the four calendars
// with their buttons and "Now" links, the checks of the dates and of the release time as their
// fields are left, the remembered values of the value lists and the keyword list rebuilt from
// its field.
#include "editor/frmEditIPTC.h"

#include <algorithm>

#include <QCalendarWidget>
#include <QEvent>
#include <QFocusEvent>
#include <QPushButton>
#include <QToolButton>

#include "common/EditorSession.h"
#include "editor/EditorText.h"
#include "platform/Clock.h"
#include "platform/UiServices.h"
#include "vocabularies/PopupLists.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

// The date field of each calendar, by the calendar's index.
constexpr int CalendarField[] = {13, 11, 50, 65};

// The reference date is stored as yyyymmdd and shown as stored, so that form is a date there.
std::optional<QDate> IimDate(const QString& text)
{
    if (text.size() != 8)
        return std::nullopt;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// A field's text as a date: the user's forms, and for the reference date also yyyymmdd.
std::optional<QDate> DateOfField(int field, const QString& text)
{
    if (std::optional<QDate> date = Clock::instance().parseDate(text))
        return date;
    return field == 11 ? IimDate(text) : std::nullopt;
}

// Leaving a field with a date, a time, or a date and a time in the user's forms passes.
bool ReadableAsDate(int field, const QString& text)
{
    return Clock::instance().parseDateTime(text).has_value() || (field == 11 && IimDate(text).has_value());
}

// Sends the fields' focus changes to the window's handlers. Focus that leaves or comes back with
// the whole window, or goes to a popup menu, is no move between the window's controls.
class FieldFocusWatcher : public QObject {
public:
    explicit FieldFocusWatcher(frmEditIPTC* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::FocusIn && type != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        const int index = window_->txtIPTC.indexOf(watched);
        if (index < 0) {
            // A custom row's number box: only leaving it is handled.
            const int row = window_->txtIndexCustomized.indexOf(watched);
            if (row >= 0 && type == QEvent::FocusOut)
                window_->txtIndexCustomized_LostFocus(row);
            return false;
        }
        if (type == QEvent::FocusIn)
            window_->txtIPTC_GotFocus(index);
        else
            window_->txtIPTC_LostFocus(index);
        return false;
    }

private:
    frmEditIPTC* window_;
};

} // namespace

void frmEditIPTC::ConnectDateControls()
{
    cmdDate.connectEach(&QToolButton::clicked, this, [this](int i) { cmdDate_Click(i); });
    lblNow.connectEach(&ClickLabel::clicked, this, [this](int i) { lblNow_Click(i); });
    for (int i : MonthView1.indexes()) {
        // A month of days, as the calendars of the system show it: no week numbers.
        MonthView1[i]->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        connect(MonthView1[i], &QCalendarWidget::clicked, this, [this, i](QDate day) { MonthView1_DateClick(i, day); });
    }
    focusWatcher_ = new FieldFocusWatcher(this);
    for (int i : txtIPTC.indexes())
        txtIPTC[i]->installEventFilter(focusWatcher_);
    for (int i : txtIndexCustomized.indexes())
        txtIndexCustomized[i]->installEventFilter(focusWatcher_);
}

void frmEditIPTC::WithholdSave()
{
    saveWithheld_ = true;
    cmdOK->setEnabled(false);
}

// ---- calendars ----

void frmEditIPTC::cmdDate_Click(int Index)
{
    QCalendarWidget* calendar = MonthView1[Index];
    QToolButton* button = cmdDate[Index];
    // Beside the button; where the panel is too narrow for that, under it, inside the panel.
    const int room = calendar->parentWidget()->width() - calendar->width() - 2;
    const int right = button->x() + button->width();
    if (right <= room)
        calendar->move(right, button->y());
    else
        calendar->move(std::max(0, room), button->y() + button->height());
    calendar->setLocale(Clock::instance().locale());
    const QString text = txtIPTC[CalendarField[Index]]->text();
    if (text.isEmpty())
        calendar->setSelectedDate(Clock::instance().today());
    else if (std::optional<QDate> date = DateOfField(CalendarField[Index], text))
        calendar->setSelectedDate(*date);
    if (calendar->isHidden()) {
        calendar->show();
        calendar->raise();
    } else {
        calendar->hide();
    }
}

void frmEditIPTC::MonthView1_DateClick(int Index, const QDate& DateClicked)
{
    // The field's change hands the date to its twins.
    txtIPTC[CalendarField[Index]]->setText(Clock::instance().shortDateText(DateClicked));
    MonthView1[Index]->hide();
}

void frmEditIPTC::lblNow_Click(int Index)
{
    const Clock& clock = Clock::instance();
    txtIPTC[CalendarField[Index]]->setText(clock.shortDateText(clock.today()));
    if (Index == 0)
        txtIPTC[14]->setText(clock.timeText(clock.currentTime()));
}

void frmEditIPTC::CheckDateField(int Index)
{
    const QString text = txtIPTC[Index]->text();
    if (!text.isEmpty() && !ReadableAsDate(Index, text)) {
        const QString key = Index == 8 ? QStringLiteral("Messages/InvalidTime") : QStringLiteral("Messages/InvalidDate");
        SetStatusText(lblStatus, lblTxtIPTC[Index]->text() + QStringLiteral(": ") + Txt(key), QColor(255, 0, 0));
        Beep();
        return;
    }
    if (!saveWithheld_)
        cmdOK->setEnabled(true);
    if (isVisible())
        lblStatus->setText(QString());
}

// ---- entering and leaving a field ----

void frmEditIPTC::txtIPTC_GotFocus(int Index)
{
    Q_UNUSED(Index);
    if (EditorHooks().hidePopupList)
        EditorHooks().hidePopupList();
}

void frmEditIPTC::txtIPTC_LostFocus(int Index)
{
    // The keywords are remembered word by word as they join the keyword list; a text the box
    // holds whole (megabytes of it, maybe) is no value to offer again.
    QToolButton* listButton = cmdPopupList[Index];
    if (Index != 6 && listButton && ControlVisible(listButton) && !txtIPTC[Index]->text().isEmpty() &&
        !txtIPTC[Index]->holdsLongText())
        RememberFieldValue(qint16(Index));
    if (Index == 6)
        PutKeywordsInList();
    if (Index == 7 || Index == 11 || Index == 13 || Index == 8)
        CheckDateField(Index);
}
