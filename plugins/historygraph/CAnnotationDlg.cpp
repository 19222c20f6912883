/*
 * Builds a modal dialog with one line edit and OK and Cancel buttons. OK writes the trimmed text
 * into the annotation and accepts; Cancel rejects and leaves the annotation as it was.
 */
#include "CAnnotationDlg.h"

#include "CHistoryAnnotation.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CAnnotationDlg::CAnnotationDlg(CHistoryAnnotation* annotation, bool isNew, QWidget* parent)
    : QDialog(parent)
    , m_pAnnotation(annotation)
    , m_pEdit(new QLineEdit(this))
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowModality(Qt::ApplicationModal);
    if (parent)
        setWindowIcon(parent->windowIcon());
    setWindowTitle(isNew ? tr("New Annotation") : tr("Edit Annotation"));

    // Input is limited to MaxTextLength, 100 characters.
    m_pEdit->setMaxLength(MaxTextLength);
    // With no annotation the edit starts empty.
    m_pEdit->setText(annotation ? annotation->text : QString());
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    connect(ok, &QPushButton::clicked, this, &CAnnotationDlg::slotOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pEdit);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_pEdit->setFocus();
}

void CAnnotationDlg::slotOK()
{
    // With no annotation, OK still accepts but stores nothing.
    if (m_pAnnotation)
        m_pAnnotation->text = m_pEdit->text().trimmed();
    accept();
}
