#pragma once

#include <QDateTime>
#include <QDateTimeEdit>
#include <QString>

class QCheckBox;
class QLabel;

// The value of an unset CTimeStamp (1970-01-01 00:00:00 UTC as local time);
// a ZarvoDateTimeEdit holding it is unspecified.
const QDateTime& UnspecifiedDateTime();

// A date-time field that can also be left unspecified: a check box before the
// field switches it on; while it is off the field shows a grey text instead.
class ZarvoDateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT
    Q_PROPERTY(QString unspecifiedText READ unspecifiedText WRITE setUnspecifiedText)

public:
    explicit ZarvoDateTimeEdit(QWidget* parent = nullptr);

    bool isChecked() const;
    QString unspecifiedText() const;
    QSize sizeHint() const override;

signals:
    void toggled(bool checked);

public slots:
    void setUnspecifiedText(const QString& text);
    void setChecked(bool checked);
    void checkChanged(bool checked);
    void slotDateTimeChanged();
    void slotCalendarHiding();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool IsUnspecified() const;
    void LayoutChildren();

    QCheckBox* m_pCheckBox = nullptr;
    QLabel* m_pLabel = nullptr;
    bool m_bCalendarConnected = false;
    // Set while the check box is brought in line with the value.
    bool m_bFollowingValue = false;
};
