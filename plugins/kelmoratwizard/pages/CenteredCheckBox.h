#pragma once

#include <QCheckBox>

class QStyleOptionButton;

// A check box drawn and clicked in the middle of its widget, for table cells
// whose column is wider than the indicator.
class CenteredCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit CenteredCheckBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QStyleOptionButton styleOption() const;
};
