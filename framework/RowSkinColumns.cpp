/*
 * Builds the header texts from the row skin's layout by walking the five columns in order. Each
 * hidden column adds its width to a running shift that is subtracted from every later heading and
 * separator position.
 */
#include "RowSkinColumns.h"

#include "BitmapLayout.h"

#include <QCoreApplication>

#include <iterator>

void RowSkinColumnTexts(const BitmapLayout& layout, bool showDevice, bool showGroup, bool showFrequency,
                        QStringList* headings, QVector<int>* headingX, QVector<int>* separatorX)
{
    const struct
    {
        const char* heading;
        int element;
        bool shown;
    } columns[] = {{QT_TRANSLATE_NOOP("RowSkin", "Name"), 64, true},
                   {QT_TRANSLATE_NOOP("RowSkin", "Device ID"), 65, showDevice},
                   {QT_TRANSLATE_NOOP("RowSkin", "Band"), 66, showGroup},
                   {QT_TRANSLATE_NOOP("RowSkin", "TV"), 67, showGroup},
                   {QT_TRANSLATE_NOOP("RowSkin", "Frequency"), 68, showFrequency}};
    constexpr int count = int(std::size(columns));
    int shift = 0;
    int previousRight = -1;
    for (int k = 0; k < count; ++k) {
        const QRect rect = layout.GetRect(columns[k].element, 0);
        if (!columns[k].shown) {
            if (k + 1 < count)
                shift += layout.GetRect(columns[k + 1].element, 0).left() - rect.left();
            continue;
        }
        // A separator is written at the previous shown column's right edge only when another shown
        // column follows it.
        if (previousRight != -1)
            separatorX->append(previousRight);
        headings->append(QCoreApplication::translate("RowSkin", columns[k].heading));
        headingX->append(rect.left() - shift);
        previousRight = rect.right() - shift;
    }
}
