/*
 * Extends QDateTimeEdit with a check box left of its line edit and a grey label laid over the line
 * edit; one fixed value stands for "no date". Value changes run slotDateTimeChanged, which sets
 * the box and shows or hides the label. Box toggles run checkChanged, which enables the line edit
 * and sets the value to now or to unspecified. m_bFollowingValue is raised around the box updates
 * the code makes itself, so that checkChanged then leaves the value alone.
 */
#include "ZarvoDateTimeEdit.h"

#include "CSignalBlocker.h"
#include "CTimeStamp.h"
#include "ZarvoClock.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

const QDateTime& UnspecifiedDateTime()
{
    static const QDateTime value = CTimeStamp().ToDateTime(false);
    return value;
}

ZarvoDateTimeEdit::ZarvoDateTimeEdit(QWidget* parent)
    : QDateTimeEdit(parent)
{
    m_pCheckBox = new QCheckBox(this);
    connect(m_pCheckBox, &QCheckBox::toggled, this, &ZarvoDateTimeEdit::toggled);
    connect(m_pCheckBox, &QCheckBox::toggled, this, &ZarvoDateTimeEdit::checkChanged);
    // A change may arrive through any of these three signals; slotDateTimeChanged only reads the
    // current value, so repeated calls agree.
    connect(this, &QDateTimeEdit::dateChanged, this, &ZarvoDateTimeEdit::slotDateTimeChanged);
    connect(this, &QDateTimeEdit::timeChanged, this, &ZarvoDateTimeEdit::slotDateTimeChanged);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &ZarvoDateTimeEdit::slotDateTimeChanged);

    // A grey text on the field's background.
    m_pLabel = new QLabel(this);
    m_pLabel->setAutoFillBackground(true);
    QPalette palette = m_pLabel->palette();
    palette.setColor(QPalette::All, QPalette::Window, palette.color(QPalette::Base));
    palette.setColor(QPalette::All, QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
    palette.setColor(QPalette::Disabled, QPalette::Window, lineEdit()->palette().color(QPalette::Disabled, QPalette::Window));
    m_pLabel->setPalette(palette);
    // The label exists before the setDateTime below, so the slot that call triggers can show it.
    m_pLabel->setVisible(IsUnspecified());

    setDateTime(UnspecifiedDateTime());
    // Nothing changed when the default value already was the unspecified one.
    slotDateTimeChanged();
    // The box starts unchecked and does not toggle here, so checkChanged never ran to disable the
    // line edit.
    lineEdit()->setEnabled(isChecked());
}

bool ZarvoDateTimeEdit::IsUnspecified() const
{
    return dateTime() == UnspecifiedDateTime();
}

bool ZarvoDateTimeEdit::isChecked() const
{
    return m_pCheckBox && m_pCheckBox->isChecked();
}

QString ZarvoDateTimeEdit::unspecifiedText() const
{
    return m_pLabel ? m_pLabel->text() : QString();
}

void ZarvoDateTimeEdit::setUnspecifiedText(const QString& text)
{
    if (m_pLabel)
        m_pLabel->setText(text);
    // Brings the field in line with the box but keeps a value already set.
    const bool wasFollowing = m_bFollowingValue;
    m_bFollowingValue = true;
    // With the flag raised, checkChanged only enables or disables the line edit. Restoring the
    // earlier value keeps the state of any caller already inside slotDateTimeChanged.
    checkChanged(isChecked());
    m_bFollowingValue = wasFollowing;
}

void ZarvoDateTimeEdit::setChecked(bool checked)
{
    if (m_pCheckBox)
        m_pCheckBox->setChecked(checked);
}

void ZarvoDateTimeEdit::checkChanged(bool checked)
{
    lineEdit()->setEnabled(checked);
    // A box that follows a new value keeps that value; only the user's own
    // click on the box sets now or clears.
    if (!m_bFollowingValue)
        setDateTime(checked ? ZarvoClock::Now() : UnspecifiedDateTime());
}

void ZarvoDateTimeEdit::slotDateTimeChanged()
{
    const bool unspecified = IsUnspecified();
    if (m_pCheckBox) {
        const bool wasFollowing = m_bFollowingValue;
        m_bFollowingValue = true;
        // Raising the flag stops the toggled box from making checkChanged overwrite the value that
        // caused the toggle.
        m_pCheckBox->setChecked(!unspecified);
        m_bFollowingValue = wasFollowing;
    }
    if (m_pLabel)
        m_pLabel->setVisible(unspecified);
}

void ZarvoDateTimeEdit::slotCalendarHiding()
{
    // Re-emitting the current value runs slotDateTimeChanged through the connections made in the
    // constructor and notifies listeners once a day is chosen or the calendar hides.
    emit dateChanged(date());
    emit dateTimeChanged(dateTime());
}

void ZarvoDateTimeEdit::resizeEvent(QResizeEvent* event)
{
    QDateTimeEdit::resizeEvent(event);
    LayoutChildren();
}

void ZarvoDateTimeEdit::LayoutChildren()
{
    if (!m_pCheckBox || !m_pLabel)
        return;
    QLineEdit* edit = lineEdit();
    const QSize boxSize = m_pCheckBox->sizeHint();
    QRect field = edit->geometry();
    // Example: with the line edit at x 2, width 100, and a box 16 wide, the box sits at x 2 and
    // the line edit and label at x 18, width 84, all centred vertically.
    m_pCheckBox->setGeometry(field.x(), (height() - boxSize.height()) / 2, boxSize.width(), boxSize.height());
    field.setWidth(field.width() - boxSize.width());
    field.moveLeft(field.x() + boxSize.width());
    field.moveTop((height() - field.height()) / 2);
    edit->setGeometry(field);
    m_pLabel->setGeometry(field);
}

QSize ZarvoDateTimeEdit::sizeHint() const
{
    const QSize hint = QDateTimeEdit::sizeHint();
    if (!m_pCheckBox)
        return hint;
    const QSize box = m_pCheckBox->sizeHint();
    return QSize(hint.width() + box.width(), qMax(hint.height(), box.height()));
}

void ZarvoDateTimeEdit::mousePressEvent(QMouseEvent* event)
{
    if (IsUnspecified()) {
        // Opens the calendar on today without leaving the unspecified state.
        CSignalBlocker blocker(this);
        setDate(ZarvoClock::Now().date());
        QDateTimeEdit::mousePressEvent(event);
        setDateTime(UnspecifiedDateTime());
        return;
    }
    QDateTimeEdit::mousePressEvent(event);
    if (!m_bCalendarConnected) {
        // The calendar popup is found only after a press has opened it, so the lookup repeats on
        // each press until it succeeds. It is found by name as a plain QObject, hence the
        // string-based connections.
        if (QObject* calendar = findChild<QObject*>(QStringLiteral("qt_datetimedit_calendar"))) {
            connect(calendar, SIGNAL(activated(QDate)), this, SLOT(slotCalendarHiding()));
            connect(calendar, SIGNAL(hidingCalendar(QDate)), this, SLOT(slotCalendarHiding()));
            m_bCalendarConnected = true;
        }
    }
}
