#pragma once

#include <QWidget>

// The column titles above the notes list, in the enclosing tool's columns.
class NotesHeader : public QWidget
{
    Q_OBJECT

public:
    explicit NotesHeader(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
