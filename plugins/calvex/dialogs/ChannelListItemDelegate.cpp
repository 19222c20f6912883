/*
 * Commits edits of the custom group table's frequency column: the constructor gives the table a
 * factory whose string editor is the masked line edit, and setModelData turns that editor's MHz
 * text into whole kHz, checks it against the allowed set, and then either writes it back as
 * three-decimal text or warns and keeps the cell.
 */
#include "ChannelListItemDelegate.h"

#include "CCustomGroupsDlg.h"
#include "ChannelListItemEditorCreator.h"
#include "ZarvoPrompt.h"

#include <QLineEdit>

#include <cmath>

ChannelListItemDelegate::ChannelListItemDelegate(const std::set<int>& allowed, const QString& bandName,
                                                 QObject* parent)
    : QItemDelegate(parent)
    , m_allowed(allowed)
    , m_strBandName(bandName)
{
    // The factory is a member, so it lives as long as the delegate that points to it.
    m_factory.registerEditor(QMetaType::QString, new ChannelListItemEditorCreator);
    setItemEditorFactory(&m_factory);
}

void ChannelListItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) {
        QItemDelegate::setModelData(editor, model, index);
        return;
    }
    if (m_bWarning)
        return;
    bool ok = false;
    const QString text = edit->text();
    double value = text.toDouble(&ok);
    // An emptied mask leaves only the point: the cell keeps what it had.
    if (text == QLatin1String(".") || !ok)
        value = model->data(index, Qt::DisplayRole).toString().toDouble(&ok);
    // Rounds MHz to whole kHz: 480.0125 gives 480012.5 + 0.5, which truncates to 480013.
    const int kHz = int(std::trunc(value * 1000 + 0.5));
    // Zero, an empty channel, is stored without looking in the allowed set.
    if (kHz != 0 && (m_allowed.count(kHz) == 0 || !ok)) {
        // Raised while the modal warning is up, so the commit that the focus loss triggers returns
        // at the check above instead of warning twice.
        m_bWarning = true;
        ZarvoPrompt::Warning(editor->window(), CCustomGroupsDlg::tr("KT7 Control"),
                             CCustomGroupsDlg::tr("Band %1 does not contain that frequency.").arg(m_strBandName));
        m_bWarning = false;
        return;
    }
    // Stored as text, not through the editor: its mask would cut a value
    // above 999.999 MHz.
    model->setData(index, QString::number(value, 'f', 3), Qt::EditRole);
}
