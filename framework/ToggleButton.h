#pragma once

#include <QString>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;

// A row of exclusive checkable push buttons acting as one selector. The row
// takes the focus itself; Space moves to the next button.
class ToggleButton : public QWidget
{
    Q_OBJECT

public:
    explicit ToggleButton(QWidget* parent = nullptr);

    // The new button's id is its position, counted from 0.
    void AddButton(const QString& text);
    // Checks that button without emitting indexChanged; an unknown id does nothing.
    void setCurrentIndex(int id);
    // The checked button's id, -1 when none is checked.
    int currentIndex() const;

signals:
    // A button the user clicked.
    void indexChanged(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QHBoxLayout* m_pLayout;
    QButtonGroup* m_pGroup;
};
